#include "base/fold_key.h"

#include "base/utf8.h"

namespace tw {
namespace {

bool InRange(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

char32_t FoldCodePoint(char32_t cp) {
  if (InRange(cp, U'A', U'Z')) return cp + 0x20;
  if (cp < 0xC0) return cp;
  if (InRange(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 0x20;
  if (cp == 0x178) return 0xFF;
  if (InRange(cp, 0x100, 0x137) || InRange(cp, 0x14A, 0x177)) return cp | 1;
  if (InRange(cp, 0x139, 0x148) || InRange(cp, 0x179, 0x17E)) return (cp & 1) ? cp + 1 : cp;
  if (InRange(cp, 0x1E00, 0x1E95) || InRange(cp, 0x1EA0, 0x1EFF)) return cp | 1;
  if (InRange(cp, 0x391, 0x3AB) && cp != 0x3A2) return cp + 0x20;
  if (InRange(cp, 0x410, 0x42F)) return cp + 0x20;
  if (InRange(cp, 0x400, 0x40F)) return cp + 0x50;
  return cp;
}

}  // namespace

void AppendFoldedBeyondAscii(std::string& out, std::string_view key) {
  // The ASCII bytes before the first other one as an ASCII key, then each character decoded.
  std::size_t i = 0;
  while (static_cast<unsigned char>(key[i]) < 0x80) ++i;
  AppendFoldedKey(out, key.substr(0, i));
  while (i < key.size()) {
    const Utf8Char d = DecodeUtf8At(key, i);
    if (d.length == 1 && d.cp >= 0x80) {
      out += key[i];  // keep a stray byte as it is
    } else {
      AppendUtf8(out, FoldCodePoint(d.cp));
    }
    i += d.length;
  }
}

std::string FoldKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  AppendFoldedKey(out, key);
  return out;
}

// Folding keeps ASCII ASCII and lowers its capitals as hash::LowerWord does, so an ASCII
// name hashes as its folded form without building it. A name beyond ASCII may still fold
// to ASCII (a letter written in an over-long sequence), hence the folded form for the rest.
std::uint64_t FoldedHash(std::string_view name) {
  if (IsAscii(name)) return FoldedKeyHash(name);
  return FoldedKeyHash(FoldKey(name));
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  // Letter case of ASCII changes no byte's part in a sequence, so names equal but for it
  // fold alike.
  if (hash::EqualLowered(a, b)) return true;
  if (IsAscii(a) && IsAscii(b)) return false;
  return FoldKey(a) == FoldKey(b);
}

void FoldedName::FoldBeyondAscii() {
  folded_ = FoldKey(name_);
  hash_ = FoldedKeyHash(folded_);
}

bool FoldedName::Matches(std::string_view other) const {
  if (ascii_ && hash::EqualLowered(name_, other)) return true;
  if (IsAscii(other)) return !ascii_ && hash::EqualLowered(folded_, other);
  return FoldKey(other) == (ascii_ ? FoldKey(name_) : folded_);
}

}  // namespace tw
