#include "drafton/remote/recent_records.h"

#include "drafton/remote/remote_shapes.h"

#include <gtest/gtest.h>

#include <string>

#include <QByteArray>
#include <QVariant>

namespace drafton::remote {
namespace {

wire::ShapeRecord Record(std::uint32_t id, const char* name, std::int32_t page) {
  wire::ShapeRecord record;
  record.id = id;
  record.name = name;
  record.page = page;
  return record;
}

// Only a top-level shape of exactly that name, on that page of that document, is found,
// whether it is asked for in the order of the records or out of it.
TEST(ModelRecentRecords, FindTopLevelShapesOfThePageTheyAreOn) {
  RecentRecords recent;
  EXPECT_EQ(recent.TopLevel(3, 0, "Wire.4"), nullptr);
  std::vector<wire::ShapeRecord> records{Record(4, "Wire.4", 0), Record(9, "Terminal.9", -1),
                                         Record(1, "Capacitor.1", 1), Record(5, "Wire.5", 0)};
  for (std::uint32_t id = 100; id < 140; ++id)  // more than are tried in order
    records.push_back(Record(id, ("Wire." + std::to_string(id)).c_str(), 0));
  const std::string bytes = wire::EncodeShapes(records);
  auto batch =
      DecodeBatch(nullptr, 3, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  recent.Keep(batch);
  const struct {
    std::uint32_t doc;
    std::uint32_t page;
    std::string name;
    int id;  // -1: not found
  } cases[] = {
      {3, 0, "Wire.4", 4},      {3, 0, "Wire.5", 5},
      {3, 0, "Wire.4", 4},      // behind the last one found
      {3, 0, "Wire.139", 139},  // far ahead
      {3, 0, "Wire.100", 100},  {3, 0, "Wire.101", 101},
      {3, 1, "Capacitor.1", 1}, {3, 0, "Capacitor.1", -1},  // on another page
      {3, 0, "Terminal.9", -1},                             // a group member
      {3, 0, "wire.4", -1},  // other letter case: the page's index decides
      {2, 0, "Wire.4", -1},  // another document
      {3, 0, "Wire.7", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = recent.TopLevel(c.doc, c.page, c.name);
    EXPECT_EQ(found ? static_cast<int>(found->Id()) : -1, c.id);
  }
  // Kept no longer than the selection itself.
  const std::weak_ptr<ShapeBatch> kept = batch;
  batch.reset();
  EXPECT_TRUE(kept.expired());
  EXPECT_EQ(recent.TopLevel(3, 0, "Wire.4"), nullptr);
}

}  // namespace
}  // namespace drafton::remote
