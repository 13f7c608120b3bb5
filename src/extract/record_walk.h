#pragma once

#include <cstdint>
#include <span>

#include "host/host.h"

namespace tw::collect {

// Walks the records of a list's items in order, a block of them read at a time: a block
// is one call to the host and stays in the caches while its shapes are collected.
class RecordWalk {
 public:
  static constexpr std::int32_t kBlock = 1024;

  // `list` may be null when `count` is 0.
  RecordWalk(const host::ShapeList* list, std::int32_t count, const host::RecordCells& cells)
      : list_(list), count_(count), cells_(cells) {}

  // The record of item k (from 1 on, never going back), or null when the host could not
  // read it, which Failure() then tells. Views of a record hold until the next block.
  const host::ShapeRecord* At(std::int32_t k);
  const host::RecordFailure& Failure() const { return failure_; }
  // The value of a valued cell the record's shape has.
  const host::RecordValue& Value(const host::ShapeRecord& record, std::size_t cell) const {
    return block_.ValueOf(record, cells_, cell);
  }
  std::span<const host::GluedRecord> Glued(const host::ShapeRecord& record) const {
    return block_.GluedOf(record);
  }

 private:
  const host::ShapeList* list_;
  std::int32_t count_;
  const host::RecordCells& cells_;
  host::ShapeRecords block_;
  std::int32_t first_ = 1;  // the item of the block's first record
  host::RecordFailure failure_;
};

}  // namespace tw::collect
