#pragma once

#include <cstddef>

namespace drafton {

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
