#include "drafton/model/name_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "model/text.h"

namespace drafton {
namespace {

// Names handled together by the batch forms: enough misses in flight to hide their latency.
constexpr std::size_t kBatch = 16;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Up to eight bytes of `text` from `at`, the first in the lowest byte, the rest zero.
std::uint64_t Word(std::string_view text, std::size_t at) {
  static_assert(std::endian::native == std::endian::little, "words are read little-endian");
  const char* from = text.data() + at;
  const std::size_t left = text.size() - at;
  std::uint64_t word = 0;
  if (left >= 8) {
    std::memcpy(&word, from, 8);
    return word;
  }
  if (left == 0) return 0;
  // The tail as loads that end at the text's end, shifted into place: a byte loop, or a
  // short copy through memory, would stall the hashing that waits for it.
  if (text.size() >= 8) {
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    return word >> (8 * (8 - left));
  }
  if (left >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, from, 4);
    std::memcpy(&high, from + left - 4, 4);
    return low | (std::uint64_t{high} << (8 * (left - 4)));
  }
  word = static_cast<unsigned char>(from[0]);
  word |= std::uint64_t{static_cast<unsigned char>(from[left / 2])} << (8 * (left / 2));
  word |= std::uint64_t{static_cast<unsigned char>(from[left - 1])} << (8 * (left - 1));
  return word;
}

// The word with its ASCII capitals made small, eight bytes at once; other bytes unchanged.
std::uint64_t LowerWord(std::uint64_t word) {
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
  const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t capital = atLeastA & ~pastZ & ~word & kHighBits;
  return word | (capital >> 2);
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Letter case of ASCII ignored; folded names are hashed through the same bytes. `any` gets
// every byte's bits, `head` the first two words.
std::uint64_t HashIgnoringAsciiCase(std::string_view text, std::uint64_t& any,
                                    std::uint64_t (&head)[2]) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  any = 0;
  head[0] = head[1] = 0;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    const std::uint64_t word = Word(text, at);
    if (at < 16) head[at / 8] = word;
    any |= word;
    h = (h ^ LowerWord(word)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
  }
  return Mix(h);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); at += 8) {
    if (LowerWord(Word(a, at)) != LowerWord(Word(b, at))) return false;
  }
  return true;
}

std::uint32_t HighHalf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// A name's first slot: the top bits of its stored half hash, so growing needs no name again.
std::size_t Home(std::uint32_t high, std::size_t slotCount) {
  return static_cast<std::size_t>((std::uint64_t{high} * slotCount) >> 32);
}

void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

}  // namespace

NameIndex::Key NameIndex::KeyOf(std::string_view name) {
  // One pass over an ASCII name, nearly every one, both hashes it and finds it ASCII.
  // Its first words are kept for the comparisons that follow.
  std::uint64_t any = 0;
  Key key{0, false, {}, {}};
  key.hash = HashIgnoringAsciiCase(name, any, key.head);
  key.ascii = (any & kHighBits) == 0;
  if (!key.ascii) {
    // Folding keeps ASCII ASCII, so both kinds hash the same folded bytes.
    key.folded = tw::FoldKey(name);
    std::uint64_t foldedHead[2];
    key.hash = HashIgnoringAsciiCase(key.folded, any, foldedHead);
  }
  return key;
}

bool NameIndex::Same(const Key& key, std::string_view query, const Entry& stored) {
  if (key.ascii && stored.InHead()) {
    return query.size() == stored.Name().size() &&
           LowerWord(key.head[0]) == LowerWord(stored.head[0]) &&
           LowerWord(key.head[1]) == LowerWord(stored.head[1]);
  }
  if (key.ascii) return stored.Ascii() && EqualIgnoringAsciiCase(query, stored.Name());
  return !stored.Ascii() && tw::FoldKey(stored.Name()) == key.folded;
}

bool NameIndex::Exact(std::string_view query, const Entry& stored) {
  if (stored.InHead()) {
    return query.size() == stored.Name().size() && Word(query, 0) == stored.head[0] &&
           (query.size() <= 8 || Word(query, 8) == stored.head[1]);
  }
  return query == stored.Name();
}

bool NameIndex::Exact(const Key& key, std::string_view query, const Entry& stored) {
  if (stored.InHead()) {
    return query.size() == stored.Name().size() && key.head[0] == stored.head[0] &&
           key.head[1] == stored.head[1];
  }
  return query == stored.Name();
}

void NameIndex::Reserve(std::size_t count) {
  entries_.reserve(count);
  std::size_t slotCount = slots_.empty() ? 16 : slots_.size();
  while (slotCount < 2 * count) slotCount *= 2;
  if (slotCount != slots_.size()) Grow(slotCount);
}

std::size_t NameIndex::Probe(const Key& key, std::string_view name, std::size_t from) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t high = HighHalf(key.hash);
  for (std::size_t i = from & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == kNone) return i;
    if (slot.hash == high && Same(key, name, entries_[slot.entry])) return i;
  }
}

void NameIndex::Add(const Key& key, std::string_view name, std::size_t slot, std::uint32_t value) {
  slots_[slot] = {HighHalf(key.hash), static_cast<std::uint32_t>(entries_.size())};
  const auto size = static_cast<std::uint32_t>(name.size());
  Entry& entry = entries_.emplace_back();
  entry.data = name.data();
  entry.sizeAndAscii = key.ascii ? size | Entry::kAscii : size;
  entry.value = value;
  entry.head[0] = name.empty() ? 0 : Word(name, 0);
  entry.head[1] = name.size() <= 8 ? 0 : Word(name, 8);
}

std::optional<std::uint32_t> NameIndex::Insert(std::string_view name, std::uint32_t value) {
  if (2 * (entries_.size() + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
  const Key key = KeyOf(name);
  const std::size_t slot = Probe(key, name, Home(HighHalf(key.hash), slots_.size()));
  if (slots_[slot].entry != kNone) return entries_[slots_[slot].entry].value;
  Add(key, name, slot, value);
  return std::nullopt;
}

void NameIndex::KeysAhead(std::span<const std::string_view> names, std::size_t start,
                          std::size_t count, Key* keys) const {
  for (std::size_t i = 0; i < count; ++i) {
    keys[i] = KeyOf(names[start + i]);
    Prefetch(&slots_[Home(HighHalf(keys[i].hash), slots_.size())]);
  }
}

bool NameIndex::InsertMany(std::span<const std::string_view> names, std::uint32_t firstValue) {
  Reserve(entries_.size() + names.size());
  bool allNew = true;
  std::array<Key, kBatch> keys;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    KeysAhead(names, start, count, keys.data());
    // In order, so that of two equal names in one batch the first is kept.
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view name = names[start + i];
      const std::size_t slot = Probe(keys[i], name, Home(HighHalf(keys[i].hash), slots_.size()));
      if (slots_[slot].entry != kNone) {
        allNew = false;
        continue;
      }
      Add(keys[i], name, slot, firstValue + static_cast<std::uint32_t>(start + i));
    }
  }
  return allNew;
}

std::uint32_t NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return kNone;
  const Key key = KeyOf(name);
  const Slot& slot = slots_[Probe(key, name, Home(HighHalf(key.hash), slots_.size()))];
  return slot.entry == kNone ? kNone : entries_[slot.entry].value;
}

void NameIndex::FindMany(std::span<const std::string_view> names, std::span<std::uint32_t> values,
                         std::span<bool> exact) const {
  if (slots_.empty()) {
    std::fill(values.begin(), values.end(), kNone);
    std::fill(exact.begin(), exact.end(), false);
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::array<Key, kBatch> keys;
  std::array<std::size_t, kBatch> candidates;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    KeysAhead(names, start, count, keys.data());
    // The first slot whose hash matches (or the empty one ending the run): its entry and
    // then its name are fetched for the whole batch before any name is compared.
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t high = HighHalf(keys[i].hash);
      std::size_t s = Home(high, slots_.size());
      while (slots_[s].entry != kNone && slots_[s].hash != high) s = (s + 1) & mask;
      candidates[i] = s;
      if (slots_[s].entry != kNone) Prefetch(&entries_[slots_[s].entry]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Slot& slot = slots_[candidates[i]];
      if (slot.entry != kNone && !entries_[slot.entry].InHead())
        Prefetch(entries_[slot.entry].data);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view name = names[start + i];
      const Slot& slot = slots_[Probe(keys[i], name, candidates[i])];
      values[start + i] = slot.entry == kNone ? kNone : entries_[slot.entry].value;
      if (!exact.empty())
        exact[start + i] = slot.entry != kNone && Exact(keys[i], name, entries_[slot.entry]);
    }
  }
}

void NameIndex::Grow(std::size_t slotCount) {
  const std::vector<Slot> old = std::move(slots_);
  slots_.assign(slotCount, Slot{});
  const std::size_t mask = slotCount - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kNone) continue;
    std::size_t i = Home(slot.hash, slotCount);
    while (slots_[i].entry != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace drafton
