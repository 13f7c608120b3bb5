#include "drafton/remote/recent_records.h"

namespace drafton::remote {

void RecentRecords::Keep(std::uint32_t doc, Records records) {
  doc_ = doc;
  records_ = std::move(records);
  indexed_ = false;
  byName_.clear();
}

RecordPtr RecentRecords::TopLevel(std::uint32_t doc, std::uint32_t page, std::string_view name) {
  if (!records_ || doc != doc_) return nullptr;
  if (!indexed_) {
    byName_.reserve(records_->size());
    for (std::size_t i = 0; i < records_->size(); ++i) byName_.emplace((*records_)[i].name, i);
    indexed_ = true;
  }
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  const wire::ShapeRecord& record = (*records_)[found->second];
  if (record.page < 0 || static_cast<std::uint32_t>(record.page) != page) return nullptr;
  return RecordPtr(records_, &record);
}

}  // namespace drafton::remote
