#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <utility>

namespace drafton {

// A list that is one pointer wide: its count and room are kept in front of its items, on the
// heap, and an empty list holds nothing. For lists most shapes leave empty or nearly so,
// where a std::vector's three words a shape add up over a large drawing.
// The item type may be incomplete where the list is declared, as a shape's members are.
template <class T>
class CompactList {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  CompactList() = default;
  // Both copying constructors delegate to the empty one, so that an item's copy that throws
  // leaves a constructed list, whose destructor frees the block and the items made so far.
  CompactList(std::initializer_list<T> items) : CompactList() {
    reserve(items.size());
    for (const T& item : items) push_back(item);
  }
  CompactList(const CompactList& other) : CompactList() {
    reserve(other.size());
    for (const T& item : other) push_back(item);
  }
  CompactList(CompactList&& other) noexcept : items_(std::exchange(other.items_, nullptr)) {}
  CompactList& operator=(const CompactList& other) {
    if (this != &other) {
      CompactList copy(other);
      swap(copy);
    }
    return *this;
  }
  CompactList& operator=(CompactList&& other) noexcept {
    CompactList old(std::move(*this));
    swap(other);
    return *this;
  }
  ~CompactList() { Free(); }

  void swap(CompactList& other) noexcept { std::swap(items_, other.items_); }

  std::size_t size() const { return items_ ? HeadOf(items_)->size : 0; }
  std::size_t capacity() const { return items_ ? HeadOf(items_)->capacity : 0; }
  bool empty() const { return size() == 0; }

  T* begin() { return items_; }
  T* end() { return items_ + size(); }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size(); }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& front() { return items_[0]; }
  const T& front() const { return items_[0]; }
  T& back() { return items_[size() - 1]; }
  const T& back() const { return items_[size() - 1]; }

  void reserve(std::size_t count) {
    if (count > capacity()) Regrow(count);
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    const std::size_t count = size();
    if (count == capacity()) Regrow(count == 0 ? 1 : 2 * count);
    T* item = new (items_ + count) T(std::forward<Args>(args)...);
    ++HeadOf(items_)->size;
    return *item;
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }

  void resize(std::size_t count) {
    while (size() > count) pop_back();
    reserve(count);
    while (size() < count) emplace_back();
  }
  void pop_back() {
    Head* head = HeadOf(items_);
    items_[--head->size].~T();
  }
  void clear() {
    while (!empty()) pop_back();
  }

  friend bool operator==(const CompactList& a, const CompactList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

 private:
  struct Head {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Head) == alignof(std::uint64_t));

  static Head* HeadOf(T* items) { return reinterpret_cast<Head*>(items) - 1; }
  static const Head* HeadOf(const T* items) { return reinterpret_cast<const Head*>(items) - 1; }

  void Regrow(std::size_t room) {
    static_assert(alignof(T) <= sizeof(Head), "items must fit behind the 8-byte head");
    if (room > UINT32_MAX) throw std::length_error("list too long");
    void* block = ::operator new(sizeof(Head) + room * sizeof(T));
    Head* head = static_cast<Head*>(block);
    T* items = reinterpret_cast<T*>(head + 1);
    const std::size_t count = size();
    for (std::size_t i = 0; i < count; ++i) {
      new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    head->size = static_cast<std::uint32_t>(count);
    head->capacity = static_cast<std::uint32_t>(room);
    if (items_) ::operator delete(HeadOf(items_));
    items_ = items;
  }

  void Free() noexcept {
    if (!items_) return;
    clear();
    ::operator delete(HeadOf(items_));
    items_ = nullptr;
  }

  T* items_ = nullptr;
};

}  // namespace drafton
