#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QByteArray>

#include "drafton/wire/wire_format.h"

namespace drafton::remote {

// A bulk answer as it came, with its records decoded as views into its bytes.
struct RecordSet {
  QByteArray bytes;
  wire::ShapeViews views;
};
using Records = std::shared_ptr<const RecordSet>;

class RemoteShape;
class ShapeBatch;

// The shapes of the latest selection fetched, so that a page's top-level shapes among them
// are found by name without fetching the page's index (a run looks up the shapes it was given).
// A viewer's document does not change while it is open, so a record still tells where its
// shape is; a page is only asked about while its document is open. They are kept only as long
// as the selection is.
class RecentRecords {
 public:
  void Keep(const std::shared_ptr<ShapeBatch>& batch);
  // The top-level shape of exactly this name on that page, if it is among them.
  std::shared_ptr<RemoteShape> TopLevel(std::uint32_t doc, std::uint32_t page,
                                        std::string_view name);

 private:
  static constexpr std::size_t kLookAhead = 16;

  std::weak_ptr<ShapeBatch> batch_;
  std::size_t next_ = 0;  // after the last record found
  bool indexed_ = false;
  std::unordered_map<std::string_view, std::size_t> byName_;  // the first of each name
};

}  // namespace drafton::remote
