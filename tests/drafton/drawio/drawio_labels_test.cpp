#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/reading_cells.h"
#include "drafton/drawio/drawio_support.h"
#include "drafton/drawio/part_label.h"

// draw.io labels read as an engineer reads them; docs/drawio.md shows the same table.
namespace drafton::drawio {
namespace {

struct LabelCase {
  const char* label;
  LabelKind kind;
  const char* designation;
  const char* value;
  const char* comment;
  const char* rule;
};

TEST(DrawioLabels, EachFormGivesItsDesignationValueAndComment) {
  using enum LabelKind;
  const LabelCase cases[] = {
      // designation and value, however they are parted
      {"R1 10k", kValue, "R1", "10k", "", "designation and value"},
      {"R1 10 k\xCE\xA9", kValue, "R1", "10k", "", "designation and value"},
      {"R1=10k", kValue, "R1", "10k", "", "designation and value"},
      {"R1: 4.7 kOhm", kValue, "R1", "4.7k", "", "designation and value"},
      {"R1 = 2k ohm", kValue, "R1", "2k", "", "designation and value"},
      {"C12\n100nF", kValue, "C12", "100n", "", "designation and value"},
      {"V1 12 VDC", kSource, "V1", "12", "", "designation and value"},
      {"Vin 5 V", kValue, "Vin", "5", "", "designation and value"},
      {"U2A", kValue, "U2A", "", "", "designation alone"},
      // values alone, in SPICE's notation
      {"1MΩ", kValue, "", "1Meg", "", "value alone"},
      {"1 M", kValue, "", "1Meg", "", "value alone"},
      {"2.2Meg", kValue, "", "2.2Meg", "", "value alone"},
      {"10m", kValue, "", "10m", "", "value alone"},
      {"4.7 \xC2\xB5"
       "F",
       kValue, "", "4.7u", "", "value alone"},
      {"4.7 \xCE\xBC"
       "F",
       kValue, "", "4.7u", "", "value alone"},
      {"22uH", kValue, "", "22u", "", "value alone"},
      {"4k7", kValue, "", "4.7k", "", "value alone"},
      {"4R7", kValue, "", "4.7", "", "value alone"},
      {"2n2", kValue, "", "2.2n", "", "value alone"},
      {"20 Ω", kValue, "", "20", "", "value alone"},
      {"1e3", kValue, "", "1e3", "", "value alone"},
      {"-12V", kValue, "", "-12", "", "value alone"},
      {"{2*R}", kValue, "", "{2*R}", "", "value alone"},
      {"R2 {2 *\n R}", kValue, "R2", "{2 * R}", "", "designation and value"},
      {"V2 SIN(0  1\n1k)", kSource, "V2", "SIN(0 1 1k)", "", "designation and value"},
      {"V1 1 V 1 kHz", kSource, "V1", "1 1kHz", "", "designation and value"},
      {"V3 1kHz", kSource, "V3", "1kHz", "", "designation and value"},
      {"V4 2.5 V 10 MHz sweep", kSource, "V4", "2.5 10MegHz", "sweep",
       "designation, value and description"},
      {"T1 1:2", kValue, "T1", "1:2", "", "designation and value"},
      // models
      {"Q1 BC547", kModel, "Q1", "BC547", "", "designation and model"},
      {"D1 1N4148", kModel, "D1", "1N4148", "", "designation and model"},
      {"2N3904", kModel, "", "2N3904", "", "model alone"},
      {"Output stage", kModel, "", "", "Output stage", "description"},
      {"R1 BC547", kValue, "R1", "", "BC547", "designation and description"},
      // descriptions and math
      {"Only for testing", kValue, "", "", "Only for testing", "description"},
      {"Low-Current Linearity Sweep (<10% of FSR)", kValue, "", "",
       "Low-Current Linearity Sweep (<10% of FSR)", "description"},
      {"R3 10k precision 1%", kValue, "R3", "10k", "precision 1%",
       "designation, value and description"},
      {"$R_1$ 10k", kValue, "R1", "10k", "", "designation and value"},
      {"\\(V_{in}\\)", kValue, "Vin", "", "", "designation alone"},
      {"$R_{load}$ = 1 k$\\Omega$", kValue, "Rload", "1k", "", "designation and value"},
      {"10k ohm 5%", kValue, "", "10k", "5%", "value and description"},
      {"", kValue, "", "", "", "empty"},
      {"  \n ", kValue, "", "", "", "empty"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.label);
    const PartLabel label = ReadPartLabel(c.label, c.kind);
    EXPECT_EQ(label.designation, c.designation);
    EXPECT_EQ(label.value, c.value);
    EXPECT_EQ(label.comment, c.comment);
    EXPECT_EQ(label.rule, c.rule);
  }
}

// docs/drawio.md shows a table of label examples; each row reads as the page says.
TEST(DrawioLabels, TheDrawioPageShowsHowItsExamplesRead) {
  std::ifstream page(std::string(TW_FIXTURES) + "/../docs/drawio.md");
  ASSERT_TRUE(page);
  std::string line;
  while (std::getline(page, line) && line.find("<!-- label examples") == std::string::npos) {
  }
  std::getline(page, line);  // the heading
  std::getline(page, line);  // its rule
  int rows = 0;
  while (std::getline(page, line) && line.find('|') != std::string::npos) {
    std::vector<std::string> cells;
    std::stringstream row(line.substr(line.find('|') + 1));
    for (std::string cell; std::getline(row, cell, '|');) {
      const auto first = cell.find_first_not_of(' ');
      const auto last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    ASSERT_GE(cells.size(), 5u) << line;
    const std::string label = cells[0].substr(1, cells[0].size() - 2);  // in backticks
    const LabelKind kind = cells[1] == "transistor" ? LabelKind::kModel
                           : cells[1] == "source"   ? LabelKind::kSource
                                                    : LabelKind::kValue;
    const PartLabel read = ReadPartLabel(label, kind);
    EXPECT_EQ(read.designation, cells[2] == "from the shape" ? "" : cells[2]) << line;
    EXPECT_EQ(read.value, cells[3].starts_with("model ") ? cells[3].substr(6) : cells[3]) << line;
    EXPECT_EQ(read.comment, cells[4]) << line;
    ++rows;
  }
  EXPECT_GT(rows, 0) << "no label examples found in docs/drawio.md";
}

TEST(DrawioLabels, HostileLabelsGiveShortCommentsWithoutControlCharacters) {
  const PartLabel long_ = ReadPartLabel("R1 " + std::string(100000, 'x'), LabelKind::kValue);
  EXPECT_EQ(long_.designation, "R1");
  EXPECT_LE(long_.comment.size(), 210u);
  // A cut never splits a character.
  std::string omegas;
  for (int i = 0; i < 300; ++i) omegas += "\xCE\xA9";
  const PartLabel cut = ReadPartLabel("note " + omegas, LabelKind::kValue);
  EXPECT_TRUE(cut.comment.ends_with("\xCE\xA9..."));
  const PartLabel controls = ReadPartLabel(
      "R1 a\x01"
      "b\x7F"
      "c",
      LabelKind::kValue);
  EXPECT_EQ(controls.comment, "a b c");
  // Brackets never closed keep the rest as one word, not a value.
  EXPECT_EQ(ReadPartLabel("V1 SIN(0 1", LabelKind::kSource).value, "");
}

TEST(DrawioLabels, NetNamesAndFreeTextsThatLabelParts) {
  for (const char* name : {"Vin", "OUT", "V+", "net_3", "-12V", "GND"})
    EXPECT_TRUE(IsNetName(name)) << name;
  for (const char* text : {",", "", "V out", "+-", "a.b", "Ω"})
    EXPECT_FALSE(IsNetName(text)) << text;
  for (const char* text : {"R1", "10k", "R1 10 kΩ", "2N3904", "C3=100n"})
    EXPECT_TRUE(ReadsAsPartLabel(text)) << text;
  for (const char* text : {"Only for testing", "Amplifier stage", "(1)", ""})
    EXPECT_FALSE(ReadsAsPartLabel(text)) << text;
}

// The value of a shape's cell, or "-" when it has none.
std::string CellText(const ShapeData& shape, std::string_view cell) {
  for (const NamedCell& named : shape.cells)
    if (named.name == cell) return std::get<std::string>(named.value);
  return "-";
}

// Which free text labels the resistor R (100 x 20 at 100, 100): the label it ends with.
TEST(DrawioLabels, FreeTextsLabelTheNearestPartOnlyWhenTheyReadAsItsLabel) {
  using testing::Page;
  using testing::Vertex;
  const std::string r = Vertex("r", testing::kResistor, 100, 100, 100, 20);
  const struct {
    const char* why;
    std::string cells;
    const char* label;
  } cases[] = {
      {"10 px off", r + Vertex("t", "text;", 120, 130, 30, 20, "R1"), "R1"},
      {"farther off for a large part", r + Vertex("t", "text;", 120, 150, 30, 20, "10k"), "10k"},
      {"too far even so", r + Vertex("t", "text;", 120, 170, 30, 20, "10k"), ""},
      {"a description", r + Vertex("t", "text;", 120, 125, 80, 20, "Input stage"), ""},
      {"nearer another part",
       r + Vertex("r2", testing::kResistor, 100, 160, 100, 20, "R2 1k") +
           Vertex("t", "text;", 120, 142, 30, 15, "R3"),
       ""},
      {"two texts, top first",
       r + Vertex("t2", "text;", 120, 145, 30, 20, "4k7") +
           Vertex("t1", "text;", 120, 122, 30, 20, "R1"),
       "R1 4k7"},
      {"an IC's pin name beside a box",
       r + Vertex("ic", "rounded=0;", 100, 160, 80, 80) +
           Vertex("t", "text;", 120, 135, 30, 20, "Vin"),
       ""},
      {"inside a frame around the circuit",
       Vertex("frame", "rounded=0;", 0, 0, 400, 400) + r +
           Vertex("t", "text;", 120, 125, 30, 20, "R1"),
       "R1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const testing::ReadPage page(Page(c.cells));
    EXPECT_EQ(page["r"].text, c.label);
  }
  // The label adopted is read like the part's own: "R1 4k7" gives R1 and 4.7k.
  const testing::ReadPage page(Page(r + Vertex("t1", "text;", 120, 122, 30, 20, "R1 4k7")));
  EXPECT_EQ(CellText(page["r"], tw::devices::kDesignationCell), "R1");
  EXPECT_EQ(CellText(page["r"], tw::devices::kValueCell), "4.7k");
}

}  // namespace
}  // namespace drafton::drawio
