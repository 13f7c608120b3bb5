#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "run/report.h"
#include "run/shape_kinds.h"
#include "run/string_table.h"

namespace tw {
namespace {

const std::string kSourceRoot = std::string(TW_FIXTURES) + "/..";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table is compiled in from the file at configure time: every text arrives in its exact
// bytes (quotes, backslashes, trailing blanks, letters beyond ASCII) and none is lost or added.
TEST(StringTable, IsTheTextFileEntryForEntry) {
  const auto file = nlohmann::json::parse(FileText(kSourceRoot + "/resources/strings.json"));
  const auto& texts = file.at("texts");
  const StringTable table;
  for (const auto& [id, text] : texts.items())
    EXPECT_EQ(table.Get(std::stoi(id)), text.get<std::string>()) << "text " << id;
  EXPECT_EQ(BuiltInStringTable().size(), texts.size());
  EXPECT_EQ(table.Get(0), "");
  EXPECT_EQ(table.Get(999), "");
}

// Every id named in text_id, read from the header itself so that a new one is covered as it
// is written; a kFirst.../kLast... pair names the ids between them too.
std::map<std::string, int> TextIdsOfTheCode() {
  const std::string header = FileText(kSourceRoot + "/src/run/string_table.h");
  const std::regex constant(R"(inline constexpr int (k\w+) = (\d+);)");
  std::map<std::string, int> ids;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), constant);
       it != std::sregex_iterator(); ++it)
    ids[(*it)[1]] = std::stoi((*it)[2]);
  return ids;
}

TEST(StringTable, HasATextForEveryIdTheCodeUses) {
  const std::map<std::string, int> ids = TextIdsOfTheCode();
  // The reading sees the whole namespace, its first constant and its last.
  ASSERT_EQ(ids.count("kProductTitle"), 1u);
  EXPECT_EQ(ids.at("kProductTitle"), text_id::kProductTitle);
  ASSERT_EQ(ids.count("kCompletionCaptions"), 1u);
  EXPECT_EQ(ids.at("kCompletionCaptions"), text_id::kCompletionCaptions);
  const StringTable table;
  for (const auto& [name, id] : ids) {
    EXPECT_NE(table.Get(id), "") << name << " = " << id;
    if (!name.starts_with("kFirst")) continue;
    const std::string last = "kLast" + name.substr(6);
    ASSERT_EQ(ids.count(last), 1u) << name;
    for (int between = id; between <= ids.at(last); ++between)
      EXPECT_NE(table.Get(between), "") << name << ".." << last << ": " << between;
  }
}

// The code appends a value to these texts directly, so each ends in the joint the value needs.
TEST(StringTable, TextsAValueIsAppendedToEndInTheirJoint) {
  const struct {
    int id;
    const char* joint;
  } cases[] = {
      {text_id::kTitleStart, " <"},      // the document's name, then ">"
      {text_id::kDuplicateLabel, ": "},  // the label
      {text_id::kLabelWireCount, ": "},  // the count
      {text_id::kMoreShapes, ": "},      // the count
      {text_id::kInternalError, ": "},   // the exception's words
  };
  const StringTable table;
  for (const auto& c : cases)
    EXPECT_TRUE(table.Get(c.id).ends_with(c.joint)) << c.id << ": \"" << table.Get(c.id) << '"';
}

// The file dialogs' filter: pairs of a description and its patterns, parted by bars.
TEST(StringTable, TheFileFilterIsPairsOfADescriptionAndItsPatterns) {
  const StringTable table;
  const std::string& filter = table.Get(text_id::kFileFilter);
  const auto parts = static_cast<std::size_t>(std::count(filter.begin(), filter.end(), '|')) + 1;
  ASSERT_EQ(parts % 2, 0u) << filter;
  for (std::size_t pair = 0; pair < parts / 2; ++pair) {
    EXPECT_NE(TextPart(filter, 2 * pair), "") << filter;
    EXPECT_TRUE(TextPart(filter, 2 * pair + 1).starts_with("*")) << filter;
  }
}

TEST(StringTable, TranslatedTableReplacesTheTexts) {
  const StringTableEntry entries[] = {{18, "Widerstand"}, {22, "Fehler"}};
  RunContext ctx;
  ctx.table = StringTable(entries);
  EXPECT_EQ(ctx.table.Get(18), "Widerstand");
  EXPECT_EQ(ctx.table.Get(22), "Fehler");
  EXPECT_EQ(ctx.table.Get(17), "");
  // The stages' error stops read the same table.
  const RunStop stop = ErrorStop(ctx.table, StopKind::kDrawingError, text_id::kNotConnected, "W1");
  EXPECT_EQ(stop.message->title, "Fehler");
  // Its kinds come with it.
  EXPECT_TRUE(ctx.table.Kinds().Is(ElementKind::kResistor, "Widerstand.3"));
  EXPECT_FALSE(ctx.table.Kinds().Is(ElementKind::kResistor, "Resistor.3"));
}

// The one classifier of the short rule, the ground rule and the element kinds.
TEST(ShapeKinds, TellsShapesByTheBeginningsOfTheirNames) {
  const StringTable table;
  const ShapeKinds& kinds = table.Kinds();
  struct Case {
    const char* name;
    bool oneD;
    bool junctionCell;
    bool isShort;
    bool isGround;
  };
  const Case cases[] = {
      {"Wire.4", true, false, true, false},  // any one-dimensional shape
      {"Circuit terminal.2", false, false, true, false},
      {"Connection", false, false, true, false},
      {"Terminal.9", false, false, true, false},
      {"Junction.3", false, true, true, false},
      {"Junction.3", false, false, false, false},   // a junction needs its cell
      {"Geometry1.X1", false, true, false, false},  // the cell alone is no junction
      {"Ground.1", false, false, false, true},
      {"Chassis", false, false, false, true},
      {"Equi- potentiality.7", false, false, false, true},
      {"Earth.2", false, false, false, true},
      {"Common ground.5", false, false, false, true},
      {"Resistor.1", false, false, false, false},
      {"ground.1", false, false, false, false},  // beginnings are case-sensitive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kinds.IsShort(c.name, c.oneD, c.junctionCell), c.isShort) << c.name;
    EXPECT_EQ(kinds.IsGround(c.name), c.isGround) << c.name;
  }
  EXPECT_EQ(kinds.JunctionCell(), "Geometry1.X1");
  EXPECT_TRUE(kinds.Is(ElementKind::kDcSource, "DC source.2"));
  EXPECT_FALSE(kinds.Is(ElementKind::kAcSource, "DC source.2"));
  EXPECT_TRUE(kinds.IsAnyKind("Battery.1"));
  EXPECT_FALSE(kinds.IsAnyKind("Opamp.1"));
}

}  // namespace
}  // namespace tw
