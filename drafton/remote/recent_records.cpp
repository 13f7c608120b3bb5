#include "drafton/remote/recent_records.h"

#include <algorithm>

namespace drafton::remote {

void RecentRecords::Keep(std::uint32_t doc, Records records) {
  doc_ = doc;
  records_ = std::move(records);
  indexed_ = false;
  byName_.clear();
  next_ = 0;
}

RecordPtr RecentRecords::TopLevel(std::uint32_t doc, std::uint32_t page, std::string_view name) {
  if (!records_ || doc != doc_) return nullptr;
  const auto onPage = [&](std::size_t at) -> RecordPtr {
    const wire::ShapeRecord& record = (*records_)[at];
    if (record.page < 0 || static_cast<std::uint32_t>(record.page) != page) return nullptr;
    return RecordPtr(records_, &record);
  };
  // A run looks its shapes up in about the order it was given them, so the records after the
  // last one found are tried first; the index is made when they miss.
  const std::size_t end = std::min(next_ + kLookAhead, records_->size());
  for (std::size_t at = next_; at < end; ++at) {
    if ((*records_)[at].name != name) continue;
    if (RecordPtr found = onPage(at)) {
      next_ = at + 1;
      return found;
    }
    break;
  }
  if (!indexed_) {
    byName_.reserve(records_->size());
    for (std::size_t i = 0; i < records_->size(); ++i) byName_.emplace((*records_)[i].name, i);
    indexed_ = true;
  }
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  RecordPtr record = onPage(found->second);
  if (record) next_ = found->second + 1;
  return record;
}

}  // namespace drafton::remote
