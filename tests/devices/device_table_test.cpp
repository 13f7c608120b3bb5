#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "devices/device_table.h"

namespace tw::devices {
namespace {

// docs/drawio.md shows the device table as the code has it; on a difference the test
// prints the table to paste.
TEST(DeviceTable, TheDrawioPageShowsTheTable) {
  std::ifstream page(std::string(TW_EXAMPLES) + "/../docs/drawio.md");
  ASSERT_TRUE(page);
  std::stringstream text;
  text << page.rdbuf();
  const std::string table = MarkdownTable();
  EXPECT_NE(text.str().find(table), std::string::npos) << table;
}

// Every name finds its own row, and the fallback models are each named once.
TEST(DeviceTable, NamesFindTheirRowsAndModelsAreListedOnce) {
  for (const Device& device : AllDevices()) {
    const Device* found = DeviceOf(IdOf(device.name));
    ASSERT_NE(found, nullptr) << device.name;
    EXPECT_EQ(found->name, device.name);
  }
  EXPECT_EQ(IdOf("no such device"), kNoDevice);
  EXPECT_EQ(DeviceOf(kNoDevice), nullptr);
  const std::vector<std::string_view> models = GenericModels();
  const std::vector<std::string_view> expected = {"D",   "LED",  "ZENER", "SCHOTTKY", "NPN",
                                                  "PNP", "NMOS", "PMOS",  "NJF",      "PJF"};
  EXPECT_EQ(models, expected);
}

}  // namespace
}  // namespace tw::devices
