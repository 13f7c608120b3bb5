#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/hash.h"

// Names as keys that ignore letter case. Two names are the same name when their folded
// forms (FoldKey) are equal; the hash and the comparisons here answer as the folded forms
// would, without building them for ASCII names, nearly all of them.
namespace tw {

// Case-folded form of a collection key: Latin (ASCII, Latin-1, Latin Extended-A and
// Additional), Greek and Cyrillic capitals become small letters. Two keys are the same
// key when their folded forms are equal.
std::string FoldKey(std::string_view key);

// True when every byte of `text` is ASCII.
inline bool IsAscii(std::string_view text) {
  std::uint64_t any = 0;
  for (std::size_t at = 0; at < text.size(); at += 8) any |= hash::Word(text, at);
  return (any & hash::kHighBits) == 0;
}

// AppendFoldedKey for a key with a byte beyond ASCII.
void AppendFoldedBeyondAscii(std::string& out, std::string_view key);
// Appends FoldKey(key) to `out`. Inline for an ASCII key, nearly every one: copied at once
// and lowered where it lies, by a loop without branches that the compiler widens.
inline void AppendFoldedKey(std::string& out, std::string_view key) {
  if (!IsAscii(key)) return AppendFoldedBeyondAscii(out, key);
  const std::size_t at = out.size();
  out.append(key);
  char* lowered = out.data() + at;
  for (std::size_t k = 0; k < key.size(); ++k) {
    const char c = lowered[k];
    lowered[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  }
}

// The hash of a key already folded (FoldKey(folded) == folded), as FoldedHash gives it.
inline std::uint64_t FoldedKeyHash(std::string_view folded) {
  return hash::Words<true>(folded, [](std::size_t, std::uint64_t) {});
}
// The hash of FoldKey(name).
std::uint64_t FoldedHash(std::string_view name);
// FoldKey(a) == FoldKey(b).
bool FoldedEqual(std::string_view a, std::string_view b);

// A name to be looked up ignoring letter case, folded and hashed once: an ASCII name in one
// pass over its bytes, which also keeps its first 16. Views the name, which must outlive it.
class FoldedName {
 public:
  FoldedName() = default;
  // Inline: lookups of single names fold and hash in line with their probe.
  explicit FoldedName(std::string_view name) : name_(name) {
    std::uint64_t any = 0;
    hash_ = hash::Words<true>(name, [&](std::size_t at, std::uint64_t word) {
      if (at < 16) head_[at / 8] = word;
      any |= word;
    });
    ascii_ = (any & hash::kHighBits) == 0;
    if (!ascii_) FoldBeyondAscii();
  }

  std::string_view Name() const { return name_; }
  std::uint64_t Hash() const { return hash_; }  // FoldedHash(Name())
  bool Ascii() const { return ascii_; }
  // The name's bytes [8 * i, 8 * i + 8) as hash::Word reads them (zero past its end).
  std::uint64_t Head(int i) const { return head_[i]; }

  // FoldedEqual(Name(), other).
  bool Matches(std::string_view other) const;
  // The same for a key already folded.
  bool MatchesFolded(std::string_view folded) const {
    return ascii_ ? hash::EqualLowered(name_, folded) : folded == folded_;
  }

 private:
  void FoldBeyondAscii();

  std::string_view name_;
  std::uint64_t hash_ = FoldedKeyHash({});
  bool ascii_ = true;
  std::string folded_;  // only for a name that is not ASCII
  std::uint64_t head_[2] = {0, 0};
};

}  // namespace tw
