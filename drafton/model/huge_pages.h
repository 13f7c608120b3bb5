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

}  // namespace drafton
