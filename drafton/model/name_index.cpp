#include "drafton/model/name_index.h"

#include <algorithm>
#include <array>

namespace drafton {
namespace {

// Names handled together by the batch forms: enough misses in flight to hide their latency.
constexpr std::size_t kBatch = 16;

using tw::hash::LowerWord;
using tw::hash::Word;

void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

}  // namespace

bool NameIndex::Same(const tw::FoldedName& key, const Entry& stored) {
  if (key.Ascii() && stored.InHead()) {
    return key.Name().size() == stored.Name().size() &&
           LowerWord(key.Head(0)) == LowerWord(stored.head[0]) &&
           LowerWord(key.Head(1)) == LowerWord(stored.head[1]);
  }
  return key.Matches(stored.Name());
}

bool NameIndex::Exact(std::string_view query, const Entry& stored) {
  if (stored.InHead()) {
    return query.size() == stored.Name().size() && Word(query, 0) == stored.head[0] &&
           (query.size() <= 8 || Word(query, 8) == stored.head[1]);
  }
  return query == stored.Name();
}

bool NameIndex::Exact(const tw::FoldedName& key, const Entry& stored) {
  if (stored.InHead()) {
    return key.Name().size() == stored.Name().size() && key.Head(0) == stored.head[0] &&
           key.Head(1) == stored.head[1];
  }
  return key.Name() == stored.Name();
}

void NameIndex::Reserve(std::size_t count) {
  entries_.reserve(count);
  table_.Reserve(count);
}

std::uint32_t NameIndex::EntryFrom(std::size_t slot, const tw::FoldedName& key) const {
  return table_.FindFrom(slot, key.Hash(),
                         [&](std::uint32_t entry) { return Same(key, entries_[entry]); });
}

void NameIndex::Add(const tw::FoldedName& key, std::uint32_t value) {
  const std::string_view name = key.Name();
  const auto size = static_cast<std::uint32_t>(name.size());
  Entry& entry = entries_.emplace_back();
  entry.data = name.data();
  entry.sizeAndAscii = key.Ascii() ? size | Entry::kAscii : size;
  entry.value = value;
  entry.head[0] = key.Head(0);
  entry.head[1] = key.Head(1);
}

std::optional<std::uint32_t> NameIndex::Insert(std::string_view name, std::uint32_t value) {
  const tw::FoldedName key(name);
  const std::uint32_t earlier =
      table_.Insert(key.Hash(), static_cast<std::uint32_t>(entries_.size()),
                    [&](std::uint32_t entry) { return Same(key, entries_[entry]); });
  if (earlier != kNone) return entries_[earlier].value;
  Add(key, value);
  return std::nullopt;
}

void NameIndex::KeysAhead(std::span<const std::string_view> names, std::size_t start,
                          std::size_t count, tw::FoldedName* keys) const {
  for (std::size_t i = 0; i < count; ++i) {
    keys[i] = tw::FoldedName(names[start + i]);
    table_.Prefetch(keys[i].Hash());
  }
}

bool NameIndex::InsertMany(std::span<const std::string_view> names, std::uint32_t firstValue) {
  Reserve(entries_.size() + names.size());
  bool allNew = true;
  std::array<tw::FoldedName, kBatch> keys;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    KeysAhead(names, start, count, keys.data());
    // In order, so that of two equal names in one batch the first is kept.
    for (std::size_t i = 0; i < count; ++i) {
      const tw::FoldedName& key = keys[i];
      const std::uint32_t earlier =
          table_.Insert(key.Hash(), static_cast<std::uint32_t>(entries_.size()),
                        [&](std::uint32_t entry) { return Same(key, entries_[entry]); });
      if (earlier != kNone) {
        allNew = false;
        continue;
      }
      Add(key, firstValue + static_cast<std::uint32_t>(start + i));
    }
  }
  return allNew;
}

std::uint32_t NameIndex::Find(std::string_view name) const {
  const tw::FoldedName key(name);
  const std::uint32_t entry =
      table_.Find(key.Hash(), [&](std::uint32_t e) { return Same(key, entries_[e]); });
  return entry == kNone ? kNone : entries_[entry].value;
}

void NameIndex::FindMany(std::span<const std::string_view> names, std::span<std::uint32_t> values,
                         std::span<bool> exact) const {
  if (table_.Size() == 0) {
    std::fill(values.begin(), values.end(), kNone);
    std::fill(exact.begin(), exact.end(), false);
    return;
  }
  std::array<tw::FoldedName, kBatch> keys;
  std::array<std::size_t, kBatch> candidates;
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    const std::size_t count = std::min(kBatch, names.size() - start);
    KeysAhead(names, start, count, keys.data());
    // The first slot whose hash matches (or the empty one ending the run): its entry and
    // then its name are fetched for the whole batch before any name is compared.
    for (std::size_t i = 0; i < count; ++i) {
      candidates[i] = table_.Start(keys[i].Hash());
      const std::uint32_t entry = table_.At(candidates[i]);
      if (entry != kNone) Prefetch(&entries_[entry]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t entry = table_.At(candidates[i]);
      if (entry != kNone && !entries_[entry].InHead()) Prefetch(entries_[entry].data);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t entry = EntryFrom(candidates[i], keys[i]);
      values[start + i] = entry == kNone ? kNone : entries_[entry].value;
      if (!exact.empty()) exact[start + i] = entry != kNone && Exact(keys[i], entries_[entry]);
    }
  }
}

}  // namespace drafton
