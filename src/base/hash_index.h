#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

// The project's hash table: numbers (below kNone) filed under the 64-bit hashes of keys that
// the caller keeps, such as a record's position under the record's name. One flat array of
// 8-byte slots, each the top half of a hash and its number, probed in line from the slot
// those bits pick, never more than half full. Keys are compared only where the kept half
// matches, through the caller's `same(number)`, so a miss rarely touches a key and growing
// never asks for one. abseil's flat_hash_map, doing the same work with the same hashes, took
// two to four times as long on a million names (bench/hash_bench, docs/performance.md).
//
// Callers hash with the family of base/hash.h: TextHash for exact texts, FoldedHash (or a
// FoldedName's) for names that ignore letter case. Nothing is ever removed.
class HashIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::size_t Size() const { return count_; }
  // Room for `count` numbers without growing.
  void Reserve(std::size_t count) {
    if (2 * count > slots_.size()) Grow(count);
  }
  void Clear();

  // The number filed under `hash` that `same` accepts, or kNone.
  template <typename Same>
  std::uint32_t Find(std::uint64_t hash, Same&& same) const {
    if (slots_.empty()) return kNone;
    return FindFrom(Start(hash), hash, same);
  }

  // Files `value` under `hash` unless `same` accepts a number filed there: then that
  // number, and nothing is filed. kNone once `value` is filed.
  template <typename Same>
  std::uint32_t Insert(std::uint64_t hash, std::uint32_t value, Same&& same) {
    Reserve(count_ + 1);
    const std::uint32_t tag = Tag(hash);
    std::size_t i = Home(tag);
    for (; slots_[i].value != kNone; i = Next(i)) {
      if (slots_[i].tag == tag && same(slots_[i].value)) return slots_[i].value;
    }
    Fill(i, tag, value);
    return kNone;
  }
  // Files `value` under `hash`, whose key the caller knows to be absent.
  void Add(std::uint64_t hash, std::uint32_t value) {
    Reserve(count_ + 1);
    const std::uint32_t tag = Tag(hash);
    std::size_t i = Home(tag);
    while (slots_[i].value != kNone) i = Next(i);
    Fill(i, tag, value);
  }

  // Starts fetching the slot where `hash` is looked up, so that a later lookup finds it in
  // cache. Always inlined: GCC 12 otherwise takes a call that only prefetches for one
  // without effect and drops it from the caller.
  [[gnu::always_inline]] void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Tag(hash))]);
  }

  // A lookup in two steps, for batches that overlap their cache misses, in a table that is
  // not empty. Start gives the first slot whose kept half matches `hash` (or the empty slot
  // that ends its run); At(slot) is that slot's number, the likely answer, whose key can be
  // fetched before FindFrom(slot, hash, same) compares it and goes on probing.
  std::size_t Start(std::uint64_t hash) const {
    const std::uint32_t tag = Tag(hash);
    std::size_t i = Home(tag);
    while (slots_[i].value != kNone && slots_[i].tag != tag) i = Next(i);
    return i;
  }
  std::uint32_t At(std::size_t slot) const { return slots_[slot].value; }
  template <typename Same>
  std::uint32_t FindFrom(std::size_t slot, std::uint64_t hash, Same&& same) const {
    const std::uint32_t tag = Tag(hash);
    for (std::size_t i = slot;; i = Next(i)) {
      const Slot& at = slots_[i];
      if (at.value == kNone) return kNone;
      if (at.tag == tag && same(at.value)) return at.value;
    }
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t value = kNone;  // kNone: empty
  };

  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  // The top bits of the kept half, so that growing places every number again without its key.
  std::size_t Home(std::uint32_t tag) const { return std::size_t{tag} >> shift_; }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Fill(std::size_t slot, std::uint32_t tag, std::uint32_t value) {
    if (value == kNone) RefuseValue();
    slots_[slot] = {tag, value};
    ++count_;
  }
  [[noreturn]] static void RefuseValue();
  // To at least 16 slots and twice `count`.
  void Grow(std::size_t count);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 32;
};

}  // namespace tw
