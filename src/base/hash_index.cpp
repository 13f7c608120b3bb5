#include "base/hash_index.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace tw {

void HashIndex::Clear() {
  slots_.clear();
  count_ = 0;
  shift_ = 32;
}

void HashIndex::RefuseValue() { throw std::length_error("a number too large for a hash index"); }

void HashIndex::Grow(std::size_t count) {
  std::size_t slotCount = slots_.empty() ? 16 : slots_.size();
  while (slotCount < 2 * count) slotCount *= 2;
  // Slots are found by the top bits of a 32-bit half.
  if (slotCount > (std::size_t{1} << 32)) throw std::length_error("too many keys for a hash index");
  const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
  shift_ = 32 - std::countr_zero(slotCount);
  for (const Slot& slot : old) {
    if (slot.value == kNone) continue;
    std::size_t i = Home(slot.tag);
    while (slots_[i].value != kNone) i = Next(i);
    slots_[i] = slot;
  }
}

}  // namespace tw
