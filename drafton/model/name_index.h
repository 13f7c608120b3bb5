#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fold_key.h"
#include "base/hash_index.h"

namespace drafton {

// Shape and page names by their folded form (letter case ignored, as tw::FoldKey folds),
// each folded and hashed once (tw::FoldedName), in a tw::HashIndex of their entries. Holds
// views: the named texts must outlive the index. A short ASCII name is compared with the
// copy of its first bytes in its entry, without fetching its text; the batch forms overlap
// the cache misses of many names.
class NameIndex {
 public:
  static constexpr std::uint32_t kNone = tw::HashIndex::kNone;

  // Room for `count` names without growing.
  void Reserve(std::size_t count);
  // Adds `name` with `value`; when an equal name is already there, changes nothing and
  // returns that name's value.
  std::optional<std::uint32_t> Insert(std::string_view name, std::uint32_t value);
  // Inserts names[i] with the value firstValue + i, in order; true when none of them was
  // already there (those are left out, as Insert leaves them).
  bool InsertMany(std::span<const std::string_view> names, std::uint32_t firstValue);
  // The value of the name equal to `name`, or kNone.
  std::uint32_t Find(std::string_view name) const;
  // values[i] = Find(names[i]) for every i; when `exact` is given, exact[i] says whether the
  // name found is names[i] byte for byte (letter case too).
  void FindMany(std::span<const std::string_view> names, std::span<std::uint32_t> values,
                std::span<bool> exact = {}) const;
  // The value of the name added `order`-th when it is `name` byte for byte, else kNone: a
  // guess checked without hashing.
  std::uint32_t ValueIfAdded(std::size_t order, std::string_view name) const {
    return order < entries_.size() && Exact(name, entries_[order]) ? entries_[order].value : kNone;
  }
  std::size_t Size() const { return entries_.size(); }

 private:
  // A short ASCII name is compared with its copy here, without fetching the text it names.
  struct alignas(32) Entry {
    static constexpr std::uint32_t kAscii = 1u << 31;
    static constexpr std::size_t kHead = 16;
    const char* data;
    std::uint32_t sizeAndAscii;  // names are far shorter than 2 GiB, the files they come from
    std::uint32_t value;
    std::uint64_t head[2];  // the first kHead bytes, zero after the name
    std::string_view Name() const { return {data, sizeAndAscii & ~kAscii}; }
    bool Ascii() const { return (sizeAndAscii & kAscii) != 0; }
    bool InHead() const { return Ascii() && Name().size() <= kHead; }
  };
  static bool Same(const tw::FoldedName& key, const Entry& stored);
  static bool Exact(std::string_view query, const Entry& stored);
  static bool Exact(const tw::FoldedName& key, const Entry& stored);
  // The keys of names[start, start + count), each with its slot asked for ahead of use.
  void KeysAhead(std::span<const std::string_view> names, std::size_t start, std::size_t count,
                 tw::FoldedName* keys) const;
  // The value of the entry under `key`, or kNone; the lookup goes on from `slot`.
  std::uint32_t EntryFrom(std::size_t slot, const tw::FoldedName& key) const;
  void Add(const tw::FoldedName& key, std::uint32_t value);

  tw::HashIndex table_;  // entries by their names' folded hashes
  std::vector<Entry> entries_;
};

}  // namespace drafton
