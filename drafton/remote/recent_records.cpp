#include "drafton/remote/recent_records.h"

#include <algorithm>

#include "drafton/remote/remote_shapes.h"

namespace drafton::remote {

void RecentRecords::Keep(const std::shared_ptr<ShapeBatch>& batch) {
  batch_ = batch;
  indexed_ = false;
  byName_.clear();
  next_ = 0;
}

std::shared_ptr<RemoteShape> RecentRecords::TopLevel(std::uint32_t doc, std::uint32_t page,
                                                     std::string_view name) {
  const std::shared_ptr<ShapeBatch> batch = batch_.lock();
  if (!batch || doc != batch->Doc()) return nullptr;
  const std::vector<wire::ShapeView>& records = batch->RecordList();
  const auto onPage = [&](std::size_t at) -> std::shared_ptr<RemoteShape> {
    const std::int32_t shapePage = records[at].page;
    if (shapePage < 0 || static_cast<std::uint32_t>(shapePage) != page) return nullptr;
    return {batch, &batch->At(at)};
  };
  // A run looks its shapes up in about the order it was given them, so the records after the
  // last one found are tried first; the index is made when they miss.
  const std::size_t end = std::min(next_ + kLookAhead, records.size());
  for (std::size_t at = next_; at < end; ++at) {
    if (records[at].name != name) continue;
    if (auto found = onPage(at)) {
      next_ = at + 1;
      return found;
    }
    break;
  }
  if (!indexed_) {
    byName_.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) byName_.emplace(records[i].name, i);
    indexed_ = true;
  }
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  auto shape = onPage(found->second);
  if (shape) next_ = found->second + 1;
  return shape;
}

}  // namespace drafton::remote
