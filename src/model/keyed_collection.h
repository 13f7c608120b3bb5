#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fold_key.h"
#include "base/hash_index.h"
#include "base/place.h"

namespace tw {

// An insertion-ordered collection of records under unique keys that ignore letter case
// (see FoldKey). The collection owns its records, which never move once added; lookups
// give the stored record itself.
//
// A record may also be added under a place. Lookups that give a place find such records
// through a flat table without hashing the key; the folded-key index is built only when
// something is looked up or added by key alone, and kept up to date from then on. A place
// lookup that misses still consults the keys while records without a place exist, so
// both kinds of lookup always give the same answer. Adding under a place trusts that the
// place and the key stand for the same shape (the host's promise); a place taken twice is
// refused like a key taken twice.
template <typename Record>
class KeyedCollection {
 public:
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  KeyedCollection() = default;
  // Copies would point into the other's records; moves keep every record where it is.
  KeyedCollection(const KeyedCollection&) = delete;
  KeyedCollection& operator=(const KeyedCollection&) = delete;
  KeyedCollection(KeyedCollection&&) noexcept = default;
  KeyedCollection& operator=(KeyedCollection&&) noexcept = default;

  // Room for `count` records without growing again.
  void Reserve(std::size_t count) {
    if (count <= Count()) return;
    expected_ = std::max(expected_, count);
    keyEnds_.reserve(count);
    const std::size_t more = count - Count();
    // Room that is never used costs no memory pages; growing by copies would.
    keys_.reserve(keys_.size() + 16 * more);
    byPlace_.reserve(count);
    if (chunks_.empty() || Room() < more) OpenChunk(more);
  }

  // Places below about four times `count` go into the flat table (without this, below
  // about four times the number of records).
  void ExpectPlaces(std::size_t count) { expected_ = std::max(expected_, count); }

  // Adding under a key or a place that is present is a programming error: callers look up
  // first.
  Record& Add(std::string_view key, Record&& record) {
    return Add(key, kNoPlace, std::move(record));
  }
  Record& Add(std::string_view key, Place place, Record&& record) {
    Record* added = TryAdd(key, place, std::move(record));
    if (added == nullptr) throw std::logic_error("key already present: " + std::string(key));
    return *added;
  }
  Record& Add(std::string_view key, std::unique_ptr<Record> record) {
    return Add(key, kNoPlace, std::move(*record));
  }

  // Adds unless the key (or the place) is present; nullptr, and nothing added, when it is.
  Record* TryAdd(std::string_view key, Record&& record) {
    return TryAdd(key, kNoPlace, std::move(record));
  }
  Record* TryAdd(std::string_view key, std::unique_ptr<Record> record) {
    return TryAdd(key, kNoPlace, std::move(*record));
  }
  Record* TryAdd(std::string_view key, Place place, Record&& record) {
    const bool placed = Accepts(place);
    if (placed) {
      const auto slot = static_cast<std::size_t>(place);
      if (slot < byPlace_.size() && byPlace_[slot] != 0) return nullptr;
    } else {
      BuildKeyIndex();
    }
    if (indexed_ && FindKey(key) != HashIndex::kNone) return nullptr;

    const std::size_t position = Count();
    AppendKey(key);
    Record& stored = Store(std::move(record));
    if (placed) {
      const auto slot = static_cast<std::size_t>(place);
      if (slot >= byPlace_.size()) byPlace_.resize(slot + 1, 0);
      byPlace_[slot] = static_cast<std::uint32_t>(position + 1);
    } else {
      ++placeless_;
    }
    if (indexed_) IndexKey(position);
    return &stored;
  }

  // Adds under a key that the caller knows no record has (it keeps track some other way),
  // by key alone, without building the key index only to check that.
  Record& AddNew(std::string_view key, Record&& record) {
    if (indexed_) return Add(key, std::move(record));
    AppendKey(key);
    Record& stored = Store(std::move(record));
    ++placeless_;
    return stored;
  }

  bool Contains(std::string_view key) const { return PositionOf(key) != kAbsent; }

  // The record under `key`, or nullptr when there is none.
  Record* Find(std::string_view key) const { return Find(kNoPlace, key); }
  // The same, found by `place` when the record was added under it.
  Record* Find(Place place, std::string_view key) const {
    const std::size_t position = PositionOf(place, key);
    return position == kAbsent ? nullptr : &Slot(position);
  }

  // The 0-based insertion position of the record under `key`, or kAbsent.
  std::size_t PositionOf(std::string_view key) const { return PositionOf(kNoPlace, key); }
  std::size_t PositionOf(Place place, std::string_view key) const {
    if (place >= 0 && static_cast<std::uint64_t>(place) < byPlace_.size()) {
      const std::uint32_t entry = byPlace_[static_cast<std::size_t>(place)];
      if (entry != 0) return entry - 1;
    }
    if (place >= 0 && placeless_ == 0) return kAbsent;
    BuildKeyIndex();
    const std::uint32_t position = FindKey(key);
    return position == HashIndex::kNone ? kAbsent : position;
  }

  std::size_t Count() const { return count_; }

  // The record at 0-based insertion position `i`.
  Record& At(std::size_t i) const {
    if (i >= count_) throw std::out_of_range("no record at this position");
    return Slot(i);
  }

  void Clear() {
    chunks_.clear();
    chunkStarts_.clear();
    count_ = 0;
    keys_.clear();
    keyEnds_.clear();
    byPlace_.clear();
    placeless_ = 0;
    expected_ = 0;
    byKey_.Clear();
    indexed_ = false;
  }

  // Walks the chunks in order. Records added during a walk need not be met.
  class Iterator {
   public:
    using Chunks = std::vector<std::vector<Record>>;
    Iterator(const Chunks* chunks, std::size_t chunk) : chunks_(chunks), chunk_(chunk) { Enter(); }
    Record& operator*() const { return *at_; }
    Record* operator->() const { return at_; }
    Iterator& operator++() {
      if (++at_ == end_) {
        ++chunk_;
        Enter();
      }
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    // The first record of the first chunk from chunk_ on that holds any; none at the end.
    void Enter() {
      for (; chunk_ < chunks_->size(); ++chunk_) {
        auto& records = const_cast<std::vector<Record>&>((*chunks_)[chunk_]);
        if (records.empty()) continue;
        at_ = records.data();
        end_ = at_ + records.size();
        return;
      }
      at_ = end_ = nullptr;
    }
    const Chunks* chunks_;
    std::size_t chunk_;
    Record* at_ = nullptr;
    Record* end_ = nullptr;
  };

  Iterator begin() const { return Iterator(&chunks_, 0); }
  Iterator end() const { return Iterator(&chunks_, chunks_.size()); }

 private:
  static constexpr std::size_t kFirstChunk = 8;

  // Places far beyond the number of records would make the flat table mostly empty; such
  // records are known by their keys.
  bool Accepts(Place place) const {
    if (place < 0) return false;
    const std::size_t scale = std::max(expected_, Count()) + 1;
    return static_cast<std::uint64_t>(place) < 4 * static_cast<std::uint64_t>(scale) + 1024 &&
           static_cast<std::uint64_t>(place) < UINT32_MAX;
  }

  // Records live in chunks whose capacity is fixed when opened, so they never move.
  std::size_t Room() const {
    const auto& last = chunks_.back();
    return last.capacity() - last.size();
  }
  void OpenChunk(std::size_t capacity) {
    chunks_.emplace_back().reserve(std::max({capacity, kFirstChunk, Count()}));
    chunkStarts_.push_back(Count());
  }
  Record& Store(Record&& record) {
    if (chunks_.empty() || Room() == 0) OpenChunk(0);
    ++count_;
    return chunks_.back().emplace_back(std::move(record));
  }
  // The record at a position below Count(): in the last chunk that starts at or before it
  // (a chunk left with room when a larger one was opened ends where the next starts).
  Record& Slot(std::size_t position) const {
    // The last chunk, the largest, holds at least half the records.
    if (position >= chunkStarts_.back())
      return const_cast<Record&>(chunks_.back()[position - chunkStarts_.back()]);
    const auto after = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), position);
    const auto chunk = static_cast<std::size_t>(after - chunkStarts_.begin()) - 1;
    return const_cast<Record&>(chunks_[chunk][position - chunkStarts_[chunk]]);
  }

  // Keys are kept folded, end to end in one text. Ends are kept in 32 bits: the keys of one
  // collection stay far below 4 GiB (a drawing's names lie within its file, at most 1 GiB).
  void AppendKey(std::string_view key) {
    const std::size_t at = keys_.size();
    AppendFoldedKey(keys_, key);
    if (keys_.size() > UINT32_MAX) {
      keys_.resize(at);
      throw std::length_error("the keys of one collection exceed 4 GiB");
    }
    keyEnds_.push_back(static_cast<std::uint32_t>(keys_.size()));
  }
  std::string_view KeyAt(std::size_t position) const {
    const std::size_t begin = position == 0 ? 0 : std::size_t{keyEnds_[position - 1]};
    return std::string_view(keys_).substr(begin, keyEnds_[position] - begin);
  }

  // The folded-key index: positions by their keys' hashes.
  void IndexKey(std::size_t position) const {
    byKey_.Add(FoldedKeyHash(KeyAt(position)), static_cast<std::uint32_t>(position));
  }
  void BuildKeyIndex() const {
    if (indexed_) return;
    indexed_ = true;
    byKey_.Reserve(Count() + 1);
    for (std::size_t position = 0; position < Count(); ++position) {
      // A key taken twice (only possible when places were trusted) keeps its first record.
      const std::string_view key = KeyAt(position);
      byKey_.Insert(FoldedKeyHash(key), static_cast<std::uint32_t>(position),
                    [&](std::uint32_t earlier) { return KeyAt(earlier) == key; });
    }
  }
  // The position of the record under `key` (any letter case), or HashIndex::kNone.
  std::uint32_t FindKey(std::string_view key) const {
    const FoldedName name(key);
    return byKey_.Find(name.Hash(),
                       [&](std::uint32_t position) { return name.MatchesFolded(KeyAt(position)); });
  }

  // Records by position, chunk after chunk, and the position of each chunk's first record.
  std::vector<std::vector<Record>> chunks_;
  std::vector<std::size_t> chunkStarts_;
  std::size_t count_ = 0;
  std::string keys_;
  std::vector<std::uint32_t> keyEnds_;
  std::vector<std::uint32_t> byPlace_;  // place -> position + 1; 0: no record
  std::size_t placeless_ = 0;
  std::size_t expected_ = 0;
  // Built on the first lookup by key; const lookups may build it.
  mutable HashIndex byKey_;
  mutable bool indexed_ = false;
};

}  // namespace tw
