#include "drafton/native/system_block.h"

#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace drafton {

#if defined(__linux__)
SystemBlock::SystemBlock(std::size_t bytes) : size_(bytes) {
  if (bytes == 0) return;
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(block);
}

SystemBlock::~SystemBlock() {
  if (data_) munmap(data_, size_);
}
#else
SystemBlock::SystemBlock(std::size_t bytes) : data_(new char[bytes]()), size_(bytes) {}

SystemBlock::~SystemBlock() { delete[] data_; }
#endif

SystemBlock::SystemBlock(SystemBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SystemBlock& SystemBlock::operator=(SystemBlock&& other) noexcept {
  SystemBlock old(std::move(*this));
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

}  // namespace drafton
