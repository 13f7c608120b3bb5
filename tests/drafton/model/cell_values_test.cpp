#include "drafton/model/cell_values.h"

#include <gtest/gtest.h>

#include <optional>

namespace drafton {
namespace {

TEST(CellValues, TextsThatAreNumbers) {
  const struct {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"0.5", 0.5},  {" 0.5 ", 0.5}, {"+2", 2},   {"-1e3", -1000}, {".25", 0.25}, {"7.", 7},
      {"", {}},      {"  ", {}},     {"1,5", {}}, {"0x10", {}},    {"inf", {}},   {"-nan", {}},
      {"1e999", {}}, {"--1", {}},    {"+-1", {}}, {"1 2", {}},     {"10k", {}},   {"\t1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCellNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(CellValues, ConnectionPointNames) {
  const struct {
    const char* name;
    bool recognised;
    bool isX;
    std::size_t row;
  } cases[] = {
      {"Connections.X1", true, true, 1},   {"Connections.Y12", true, false, 12},
      {"Connections.X0", false, false, 0}, {"Connections.X01", false, false, 0},
      {"Connections.X", false, false, 0},  {"Connections.Z1", false, false, 0},
      {"connections.x1", false, false, 0}, {"Connections.X1a", false, false, 0},
  };
  for (const auto& c : cases) {
    const auto cell = ParseConnectionCell(c.name);
    ASSERT_EQ(cell.has_value(), c.recognised) << c.name;
    if (cell) {
      EXPECT_EQ(cell->isX, c.isX) << c.name;
      EXPECT_EQ(cell->row, c.row) << c.name;
    }
  }
}

}  // namespace
}  // namespace drafton
