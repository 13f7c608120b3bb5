#pragma once

#include <cstddef>

namespace drafton {

// Asks the system to back the whole 2 MiB pages inside [data, data + bytes) with huge
// pages when they are first touched: a large list written from start to end then costs a
// page fault every 2 MiB instead of every 4 KiB. Only a hint; does nothing where it is not
// offered or for small blocks.
void AdviseHugePages(const void* data, std::size_t bytes);

// The same for the storage a vector has reserved.
template <class Vector>
void AdviseHugePages(const Vector& items) {
  AdviseHugePages(items.data(), items.capacity() * sizeof(*items.data()));
}

// Bytes taken straight from the system and given back to it when freed, for a large buffer
// that lives a short while: an allocator would keep its pages for later. Zeroed; throws
// std::bad_alloc when the system has none.
class SystemBlock {
 public:
  SystemBlock() = default;
  explicit SystemBlock(std::size_t bytes);
  ~SystemBlock();
  SystemBlock(SystemBlock&& other) noexcept;
  SystemBlock& operator=(SystemBlock&& other) noexcept;
  SystemBlock(const SystemBlock&) = delete;
  SystemBlock& operator=(const SystemBlock&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace drafton
