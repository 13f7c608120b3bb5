#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/text.h"

namespace tw {

// An insertion-ordered collection of records under unique keys that ignore letter case
// (see FoldKey). The collection owns its records; lookups give the stored record itself.
namespace keyed {

// A key as the caller gives it, before folding; looked up without building its folded form
// when it is ASCII.
struct Probe {
  std::string_view raw;
};

inline bool IsAscii(std::string_view key) {
  for (const char c : key)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// FNV-1a over the folded bytes, so a stored (folded) key and a probe of it hash alike.
struct FoldedHash {
  using is_transparent = void;
  static std::size_t Bytes(std::string_view folded) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
  std::size_t operator()(const std::string& folded) const { return Bytes(folded); }
  std::size_t operator()(Probe probe) const {
    if (!IsAscii(probe.raw)) return Bytes(FoldKey(probe.raw));
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : probe.raw)
      h = (h ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(const std::string& a, const std::string& b) const { return a == b; }
  bool operator()(Probe probe, const std::string& folded) const {
    if (!IsAscii(probe.raw)) return FoldKey(probe.raw) == folded;
    if (probe.raw.size() != folded.size()) return false;
    for (std::size_t i = 0; i < folded.size(); ++i)
      if (FoldAscii(probe.raw[i]) != folded[i]) return false;
    return true;
  }
  bool operator()(const std::string& folded, Probe probe) const { return (*this)(probe, folded); }
};

}  // namespace keyed

template <typename Record>
class KeyedCollection {
 public:
  // Room for `count` records without growing again.
  void Reserve(std::size_t count) {
    records_.reserve(count);
    index_.reserve(count);
  }

  // Adding under a key that is present is a programming error: callers look up first.
  Record& Add(std::string_view key, std::unique_ptr<Record> record) {
    Record* added = TryAdd(key, std::move(record));
    if (added == nullptr) throw std::logic_error("key already present: " + std::string(key));
    return *added;
  }

  // Adds unless the key is present; nullptr (and the record dropped) when it is.
  Record* TryAdd(std::string_view key, std::unique_ptr<Record> record) {
    auto [it, inserted] = index_.try_emplace(FoldKey(key), records_.size());
    if (!inserted) return nullptr;
    records_.push_back(std::move(record));
    return records_.back().get();
  }

  bool Contains(std::string_view key) const { return index_.contains(keyed::Probe{key}); }

  // The record under `key`, or nullptr when there is none.
  Record* Find(std::string_view key) const {
    const auto it = index_.find(keyed::Probe{key});
    return it == index_.end() ? nullptr : records_[it->second].get();
  }

  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  // The 0-based insertion position of the record under `key`, or kAbsent.
  std::size_t PositionOf(std::string_view key) const {
    const auto it = index_.find(keyed::Probe{key});
    return it == index_.end() ? kAbsent : it->second;
  }

  std::size_t Count() const { return records_.size(); }

  // The record at 0-based insertion position `i`.
  Record& At(std::size_t i) const { return *records_.at(i); }

  void Clear() {
    records_.clear();
    index_.clear();
  }

  class Iterator {
   public:
    using Inner = typename std::vector<std::unique_ptr<Record>>::const_iterator;
    explicit Iterator(Inner it) : it_(it) {}
    Record& operator*() const { return **it_; }
    Record* operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    Inner it_;
  };

  Iterator begin() const { return Iterator(records_.begin()); }
  Iterator end() const { return Iterator(records_.end()); }

 private:
  std::vector<std::unique_ptr<Record>> records_;
  std::unordered_map<std::string, std::size_t, keyed::FoldedHash, keyed::FoldedEqual> index_;
};

}  // namespace tw
