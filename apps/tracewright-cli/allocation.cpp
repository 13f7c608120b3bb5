// The global allocation functions, on the C library's allocator, which mimalloc replaces when
// it is linked in. mimalloc's own operator new ends the process when memory runs out; these
// throw std::bad_alloc, so that a drawing too large to read is reported as such.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Shared by the plain forms of operator new: returns a block or throws, and never returns null.
void* Allocate(std::size_t size) {
  // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
  // null, which would look like exhausted memory here.
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    // The handler is fetched anew on each failure, since a handler may install another or remove
    // itself. One that returns is taken to have freed something, so malloc is tried again; without
    // a handler the failure is thrown.
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  for (;;) {
    // 20 bytes aligned to 16 are rounded up to 32. Zero bytes round to 0, so one whole alignment
    // unit is asked for instead.
    if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Turns the throwing allocation into the nothrow one. The handler loop still runs first, and an
// exception other than std::bad_alloc leaving a handler would end the process, because this
// function is noexcept.
template <typename Allocation>
void* OrNull(Allocation allocation) noexcept {
  try {
    return allocation();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return OrNull([size] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return OrNull([size] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return OrNull([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return OrNull([=] { return AllocateAligned(size, alignment); });
}

// Blocks from malloc and aligned_alloc are both released by free, so every form below ignores the
// size and alignment it is given. Deleting null does nothing. These must stay paired with the
// operators above: a block from another allocator must not reach free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
