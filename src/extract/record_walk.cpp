#include "extract/record_walk.h"

#include <algorithm>

namespace tw::collect {

const host::ShapeRecord* RecordWalk::At(std::int32_t k) {
  const auto held = static_cast<std::int32_t>(block_.shapes.size());
  if (k >= first_ && k - first_ < held) return &block_.shapes[static_cast<std::size_t>(k - first_)];
  if (k == first_ + held && block_.failure) {
    failure_ = *block_.failure;
    return nullptr;
  }
  first_ = k;
  if (list_ != nullptr && k >= 1 && k <= count_)
    list_->ReadRecords(k, std::min(kBlock, count_ - k + 1), cells_, block_);
  else
    block_.Clear();
  if (!block_.shapes.empty()) return &block_.shapes.front();
  // A host that gave neither a record nor the reason has no shape there.
  failure_ =
      block_.failure.value_or(host::RecordFailure{{}, "the list has no shape at this place"});
  return nullptr;
}

}  // namespace tw::collect
