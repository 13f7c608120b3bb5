#include "drafton/name_index.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/text.h"

namespace drafton {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// Names handled together by the batch forms: enough misses in flight to hide their latency.
constexpr std::size_t kBatch = 16;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::uint32_t HighHalf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// A name's first slot: the top bits of its stored half hash, so growing needs no name again.
std::size_t Home(std::uint32_t high, std::size_t slotCount) {
  return static_cast<std::size_t>((std::uint64_t{high} * slotCount) >> 32);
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

void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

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
    if (slot.hash == high && Same(key, name, entries_[slot.entry].Name())) return i;
  }
}

void NameIndex::Add(const Key& key, std::string_view name, std::size_t slot, std::uint32_t value) {
  slots_[slot] = {HighHalf(key.hash), static_cast<std::uint32_t>(entries_.size())};
  entries_.push_back({name.data(), static_cast<std::uint32_t>(name.size()), value});
}

std::optional<std::uint32_t> NameIndex::Insert(std::string_view name, std::uint32_t value) {
  if (2 * (entries_.size() + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
  const Key key = KeyOf(name);
  const std::size_t slot = Probe(key, name, Home(HighHalf(key.hash), slots_.size()));
  if (slots_[slot].entry != kNone) return entries_[slots_[slot].entry].value;
  Add(key, name, slot, value);
  return std::nullopt;
}

bool NameIndex::InsertMany(std::span<const std::string_view> names, std::uint32_t firstValue) {
  Reserve(entries_.size() + names.size());
  bool allNew = true;
  std::array<Key, kBatch> keys;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      keys[i] = KeyOf(names[start + i]);
      Prefetch(&slots_[Home(HighHalf(keys[i].hash), slots_.size())]);
    }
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

void NameIndex::FindMany(std::span<const std::string_view> names,
                         std::span<std::uint32_t> values) const {
  if (slots_.empty()) {
    std::fill(values.begin(), values.end(), kNone);
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::array<Key, kBatch> keys;
  std::array<std::size_t, kBatch> candidates;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      keys[i] = KeyOf(names[start + i]);
      Prefetch(&slots_[Home(HighHalf(keys[i].hash), slots_.size())]);
    }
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
      if (slot.entry != kNone) Prefetch(entries_[slot.entry].data);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view name = names[start + i];
      const Slot& slot = slots_[Probe(keys[i], name, candidates[i])];
      values[start + i] = slot.entry == kNone ? kNone : entries_[slot.entry].value;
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
