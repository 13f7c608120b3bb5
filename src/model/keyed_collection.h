#pragma once

#include <cstddef>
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
template <typename Record>
class KeyedCollection {
 public:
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

  bool Contains(std::string_view key) const { return index_.contains(FoldKey(key)); }

  // The record under `key`, or nullptr when there is none.
  Record* Find(std::string_view key) const {
    const auto it = index_.find(FoldKey(key));
    return it == index_.end() ? nullptr : records_[it->second].get();
  }

  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  // The 0-based insertion position of the record under `key`, or kAbsent.
  std::size_t PositionOf(std::string_view key) const {
    const auto it = index_.find(FoldKey(key));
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
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace tw
