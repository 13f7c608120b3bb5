#include "drafton/name_index.h"

#include "model/text.h"

namespace drafton {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

NameIndex::Key NameIndex::KeyOf(std::string_view name) {
  Key key{kFnvOffset, IsAscii(name), {}};
  if (!key.ascii) key.folded = tw::FoldKey(name);
  // Folding keeps ASCII ASCII, so both kinds hash the same folded bytes.
  const std::string_view bytes = key.ascii ? name : std::string_view(key.folded);
  for (const char c : bytes) {
    key.hash = (key.hash ^ static_cast<unsigned char>(LowerAscii(c))) * kFnvPrime;
  }
  key.hash = Mix(key.hash);
  return key;
}

bool NameIndex::Same(const Key& key, std::string_view query, std::string_view stored) {
  if (key.ascii) return IsAscii(stored) && EqualIgnoringAsciiCase(query, stored);
  return !IsAscii(stored) && tw::FoldKey(stored) == key.folded;
}

void NameIndex::Reserve(std::size_t count) {
  while (slots_.size() < 2 * count) Grow();
}

std::size_t NameIndex::SlotOf(const Key& key, std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.value == kNone) return i;
    if (slot.hash == key.hash && Same(key, name, slot.name)) return i;
  }
}

std::optional<std::uint32_t> NameIndex::Insert(std::string_view name, std::uint32_t value) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  const Key key = KeyOf(name);
  Slot& slot = slots_[SlotOf(key, name)];
  if (slot.value != kNone) return slot.value;
  slot = {key.hash, name, value};
  ++size_;
  return std::nullopt;
}

std::uint32_t NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return kNone;
  const Key key = KeyOf(name);
  return slots_[SlotOf(key, name)].value;
}

void NameIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.value == kNone) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].value != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace drafton
