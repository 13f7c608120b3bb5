#include "drafton/native/drawing_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>

#include "drafton/host/inprocess_host.h"
#include "drafton/native/glue_check.h"
#include "drafton/native/json_text.h"
#include "support/scratch_dir.h"

namespace drafton {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kFixtures = std::string(TW_FIXTURES) + "/drafton/fixtures/";

std::string MessageOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const DrawingError& error) {
    return error.what();
  }
  return "(no error)";
}

std::string TextError(const std::string& text) {
  return MessageOf([&] { ReadDrawingText(text, "t.drafton.json"); });
}

// A drawing of one page "Page-1" with the given shapes and connects.
std::string OnePage(const std::string& shapes, const std::string& connects = "") {
  return R"({"drafton": 1, "pages": [{"name": "Page-1", "shapes": [)" + shapes +
         R"(], "connects": [)" + connects + "]}]}";
}

TEST(DrawingReader, ReadsEveryMemberOfAShape) {
  const DrawingData drawing = ReadDrawingFile(kFixtures + "host.drafton.json");
  EXPECT_EQ(drawing.name, "Host sample");
  ASSERT_EQ(drawing.pages.size(), 2u);
  EXPECT_EQ(drawing.activePage, 0u);  // "page-1": page names ignore letter case
  EXPECT_EQ(drawing.SelectedNames(), (std::vector<std::string>{"Wire.2", "Resistor.1"}));
  EXPECT_EQ(drawing.selection, (std::vector<ShapeEnd>{ShapeEnd::At(1), ShapeEnd::At(0)}));

  const PageData& page = drawing.pages[0];
  ASSERT_EQ(page.shapes.size(), 4u);
  const ShapeData& resistor = page.shapes[0];
  EXPECT_EQ(resistor.text, "R1 10k");
  EXPECT_FALSE(resistor.oneD);
  ASSERT_EQ(resistor.cells.size(), 6u);  // in file order
  EXPECT_EQ(resistor.cells[0].name, "Prop.Value");
  EXPECT_EQ(std::get<double>(resistor.cells[0].value), 0.25);
  EXPECT_EQ(resistor.cells[1].name, "Prop.Offset");
  EXPECT_EQ(std::get<std::string>(resistor.cells[1].value), " 0.5");
  EXPECT_EQ(std::get<double>(resistor.cells[5].value), 1e21);
  ASSERT_EQ(resistor.connectionPoints.size(), 2u);
  EXPECT_EQ(resistor.connectionPoints[1].x, 1);
  EXPECT_EQ(resistor.connectionPoints[1].y, 0.5);
  EXPECT_TRUE(resistor.hasBox);
  EXPECT_EQ(resistor.Geometry().size.x, 20);
  EXPECT_FALSE(resistor.hasLine);

  const ShapeData& wire = page.shapes[1];
  EXPECT_TRUE(wire.oneD);
  EXPECT_TRUE(wire.hasLine);
  EXPECT_EQ(wire.Geometry().end.y, 24);
  EXPECT_EQ(wire.text, "");

  ASSERT_EQ(page.shapes[3].members.size(), 2u);
  EXPECT_EQ(page.shapes[3].members[1].name, "Terminal.6");

  ASSERT_EQ(page.connects.size(), 4u);
  const auto byPlace = ShapesByPlace(page);
  EXPECT_EQ(EndName(page, byPlace, page.connects[0].from), "Wire.3");
  EXPECT_EQ(page.CellName(page.connects[0].fromCell), "EndX");
  EXPECT_EQ(page.connects[0].to, ShapeEnd::At(0));
  EXPECT_EQ(page.CellName(page.connects[0].toCell), "Connections.X2");
  // Names are unique per page only.
  EXPECT_EQ(drawing.pages[1].shapes[0].name, "Resistor.1");
}

TEST(DrawingReader, DefaultsWhenMembersAreLeftOut) {
  const DrawingData drawing = ReadDrawingText(OnePage(R"({"name": "R"})"), "sample");
  EXPECT_EQ(drawing.name, "sample");
  EXPECT_EQ(drawing.activePage, 0u);
  EXPECT_TRUE(drawing.selection.empty());
  const ShapeData& shape = drawing.pages[0].shapes[0];
  EXPECT_EQ(shape.text, "");
  EXPECT_FALSE(shape.oneD);
  EXPECT_FALSE(shape.hasBox);
  EXPECT_FALSE(shape.hasLine);
  EXPECT_TRUE(shape.cells.empty() && shape.members.empty() && shape.connectionPoints.empty());

  // A page needs neither shapes nor connects; a byte order mark is allowed.
  const DrawingData bare = ReadDrawingText(
      "\xEF\xBB\xBF"
      R"({"drafton": 1, "pages": [{"name": "P"}]})",
      "x");
  EXPECT_TRUE(bare.pages[0].shapes.empty());
}

TEST(DrawingReader, DocumentNameDefaultsToTheFileNameWithoutItsExtension) {
  const tw::testing::ScratchDir scratch("drafton");
  const auto& folder = scratch.path();
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"divider.drafton.json", "divider"},
               {"Divider.DRAFTON.JSON", "Divider"},
               {"filter.v2.json", "filter.v2"},
               {"plain", "plain"}};
  for (const auto& c : cases) {
    const auto path = folder / c.file;
    std::ofstream(path) << R"({"drafton": 1, "pages": [{"name": "P"}]})";
    EXPECT_EQ(ReadDrawingFile(path).name, c.name) << c.file;
  }
}

struct Broken {
  const char* what;
  std::string text;
  std::string message;  // the whole message, or its start when `prefixOnly`
  bool prefixOnly = false;
};

TEST(DrawingReader, NamesThePlaceOfEveryFault) {
  const std::string shapeKeys =
      "name, text, oneD, cells, connections, shapes, at, size, begin, end";
  const Broken cases[] = {
      {"names differing in case, one a member",
       OnePage(R"({"name": "R.1"}, {"name": "G", "shapes": [{"name": "r.1"}]})"),
       "/pages/0/shapes/1/shapes/0/name: the name \"r.1\" is already used by the shape at "
       "/pages/0/shapes/0 (shape names on a page ignore letter case)"},
      {"connect to a missing shape",
       OnePage(R"({"name": "R.1"}, {"name": "W.2"})",
               R"({"from": "W.2", "fromCell": "BeginX", "to": "Wire.9", "toCell": "PinX"})"),
       "/pages/0/connects/0/to: no shape named \"Wire.9\" on page \"Page-1\""},
      {"connect without fromCell",
       OnePage(R"({"name": "R.1"})", R"({"from": "R.1", "to": "R.1", "toCell": "PinX"})"),
       "/pages/0/connects/0: the required member \"fromCell\" is missing"},
      {"member not an object", OnePage(R"({"name": "G", "shapes": [3]})"),
       "/pages/0/shapes/0/shapes/0: expected an object, found a number"},
      {"name not a string", OnePage(R"({"name": 5})"),
       "/pages/0/shapes/0/name: expected a string, found a number"},
      {"empty name", OnePage(R"({"name": ""})"), "/pages/0/shapes/0/name: must not be empty"},
      {"no name", OnePage(R"({"text": "R1 1k"})"),
       "/pages/0/shapes/0: the required member \"name\" is missing"},
      {"cell neither number nor text", OnePage(R"({"name": "R", "cells": {"a/b~c": true}})"),
       "/pages/0/shapes/0/cells/a~1b~0c: expected a number or a string, found true or false"},
      {"oneD not a boolean", OnePage(R"({"name": "W", "oneD": "yes"})"),
       "/pages/0/shapes/0/oneD: expected true or false, found a string"},
      {"point of one number", OnePage(R"({"name": "R", "at": [1], "size": [2, 2]})"),
       "/pages/0/shapes/0/at: expected two numbers [x, y], found 1 item"},
      {"point with a text", OnePage(R"({"name": "R", "connections": [[0, 0], [0, "1"]]})"),
       "/pages/0/shapes/0/connections/1/1: expected a number, found a string"},
      {"at without size", OnePage(R"({"name": "R", "at": [1, 1]})"),
       "/pages/0/shapes/0/at: given without \"size\"; the two go together"},
      {"cell that a connection row also gives",
       OnePage(R"({"name": "R", "cells": {"Connections.X1": 0}, "connections": [[0, 0]]})"),
       "/pages/0/shapes/0/cells/Connections.X1: the cell \"Connections.X1\" is also given by row 1 "
       "of \"connections\""},
      {"unknown key", OnePage(R"({"name": "R", "nmae": "R"})"),
       "/pages/0/shapes/0/nmae: unknown member \"nmae\" (a shape has: " + shapeKeys + ")"},
      {"repeated key", OnePage(R"({"name": "R", "name": "S"})"),
       "/pages/0/shapes/0/name: the member \"name\" appears twice"},
      {"unsupported version", R"({"drafton": 2, "pages": []})",
       "/drafton: format version 2 is not supported (this program reads version 1)"},
      {"no version", R"({"pages": [{"name": "P"}]})",
       "top level: not a Drafton drawing: the required member \"drafton\" (the format version) is "
       "missing"},
      {"not an object", "[1, 2]", "top level: expected an object, found an array"},
      {"no pages", R"({"drafton": 1, "pages": []})", "/pages: a drawing needs at least one page"},
      {"pages in different case",
       R"({"drafton": 1, "pages": [{"name": "Page-1"}, {"name": "PAGE-1"}]})",
       "/pages/1/name: the name \"PAGE-1\" is already used by the page at /pages/0 (page names "
       "ignore letter case)"},
      {"unknown active page", R"({"drafton": 1, "activePage": "P9", "pages": [{"name": "P"}]})",
       "/activePage: no page named \"P9\""},
      {"selected member",
       R"({"drafton": 1, "selection": ["J.1"], "pages": [{"name": "P", "shapes": [{"name": "G", "shapes": [{"name": "J.1"}]}]}]})",
       "/selection/0: \"J.1\" is a member of a group; the selection holds top-level shapes"},
      {"selected twice",
       R"({"drafton": 1, "selection": ["R.1", "r.1"], "pages": [{"name": "P", "shapes": [{"name": "R.1"}]}]})",
       "/selection/1: \"r.1\" is already selected at /selection/0"},
      {"malformed JSON", "{\n  \"drafton\": 1,\n  \"pages\": [\n  }\n",
       "line 4, column 3: syntax error while parsing value - unexpected '}'", true},
      {"empty text", "", "line 1, column 1: syntax error", true},
      {"invalid UTF-8, columns counting characters",
       "{\"drafton\": 1,\n \"name\": \"\xC3\xA9\xFF\"}",
       "line 2, column 12: not valid UTF-8 (byte 0xFF)"},
      {"overlong UTF-8", "{\"name\": \"\xC0\xAF\"}",
       "line 1, column 11: not valid UTF-8 (byte 0xC0)"},
      {"number out of range", "{\"drafton\": 1,\n \"pages\": 1e400}",
       "line 2, column 11: number overflow parsing '1e400'"},
      {"data after a NUL that follows the value",
       std::string(R"({"drafton": 1, "pages": [{"name": "P"}]})") + '\0' + "{}",
       "line 1, column 41: unexpected data after the end of the JSON value (byte 0x00)"},
      {"a second value after blanks", "{\"drafton\": 1}\n\r\t {}",
       "line 2, column 4: unexpected data after the end of the JSON value (byte 0x7B)"},
      {"a word straight after the value", R"({"drafton": 1}x)",
       "line 1, column 15: unexpected data after the end of the JSON value (byte 0x78)"},
      {"a closing bracket too many", R"(["a]b\"", 1]])",
       "line 1, column 13: unexpected data after the end of the JSON value (byte 0x5D)"},
      {"a scalar and more", "1 2",
       "line 1, column 3: unexpected data after the end of the JSON value (byte 0x32)"},
  };
  for (const auto& c : cases) {
    const std::string expected = "t.drafton.json: " + c.message;
    if (c.prefixOnly) {
      EXPECT_THAT(TextError(c.text), StartsWith(expected)) << c.what;
    } else {
      EXPECT_EQ(TextError(c.text), expected) << c.what;
    }
  }
}

// A file is read with room behind its text for the one-pass reader; trailing data and long
// texts must still reach the strict reader's messages.
TEST(DrawingReader, FilesGiveTheStrictMessagesToo) {
  const tw::testing::ScratchDir scratch("drafton");
  const auto path = scratch.path() / "t.drafton.json";
  const auto messageFor = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return MessageOf([&] { OpenDrawingFile(path.string()); });
  };
  EXPECT_EQ(messageFor(OnePage("") + "x"),
            path.string() + ": line 1, column " + std::to_string(OnePage("").size() + 1) +
                ": unexpected data after the end of the JSON value (byte 0x78)");
  const std::string message =
      messageFor(OnePage(R"({"name": "R", ")" + std::string(1 << 16, 'a') + R"(": 1})"));
  EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
  EXPECT_THAT(message, HasSubstr("aaa..."));
}

TEST(DrawingReader, BlanksAfterTheValueAreFine) {
  EXPECT_NO_THROW(ReadDrawingText(OnePage("") + " \r\n\t\n", "t"));
}

// A huge name, key or unterminated string is quoted as a short excerpt, cut on a
// character boundary.
TEST(DrawingReader, MessagesQuoteOnlyAnExcerptOfTheInput) {
  const std::string huge(1 << 20, 'a');
  const std::string wide = "\xC3\xA9" + huge;  // a two-byte character first
  const std::string errors[] = {
      TextError(OnePage(R"({"name": ")" + huge + R"("}, {"name": ")" + huge + R"("})")),
      TextError(OnePage(R"({"name": "R", ")" + huge + R"(": 1})")),
      TextError(OnePage(R"({"name": "R", ")" + wide + R"(": 1, ")" + wide + R"(": 2})")),
      TextError(R"({"drafton": 1, "name": ")" + huge),
      TextError(
          OnePage(R"({"name": "R.1"})",
                  R"({"from": ")" + huge + R"(", "fromCell": "B", "to": "R.1", "toCell": "X"})")),
  };
  for (const auto& message : errors) {
    EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
    EXPECT_THAT(message, HasSubstr("aaa..."));
  }
  EXPECT_EQ(json::Excerpt("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9...");
  EXPECT_EQ(json::Excerpt("short", 5), "short");
}

// Glue to a point beyond a shape's "connections" would reorder its pins (and flip a
// source); a shape without the list, cells outside "Connections." and rows it has are fine.
TEST(DrawingReader, GlueMustReachAConnectionPointTheShapeHas) {
  const std::string shapes =
      R"({"name": "DC source.1", "connections": [[0.5, 0], [0.5, 1]]},
         {"name": "G", "shapes": [{"name": "Resistor.2", "connections": [[0, 0]]}]},
         {"name": "Thing.3"}, {"name": "Wire.4", "oneD": true})";
  const auto glue = [](const std::string& to, const std::string& cell) {
    return R"({"from": "Wire.4", "fromCell": "EndX", "to": ")" + to + R"(", "toCell": ")" + cell +
           R"("})";
  };
  const std::pair<std::string, std::string> refused[] = {
      {glue("DC source.1", "Connections.X3"),
       "page \"Page-1\", connect 1: \"Wire.4\" is glued to the cell \"Connections.X3\" of "
       "\"DC source.1\", which has 2 connection points"},
      {glue("dc SOURCE.1", "Connections.Y99"),
       "page \"Page-1\", connect 1: \"Wire.4\" is glued to the cell \"Connections.Y99\" of "
       "\"DC source.1\", which has 2 connection points"},
      {glue("Resistor.2", "Connections.X0"),
       "page \"Page-1\", connect 1: \"Wire.4\" is glued to the cell \"Connections.X0\" of "
       "\"Resistor.2\", which has 1 connection point"},
      // The glued shape as the connect writes it.
      {R"({"from": "WIRE.4", "fromCell": "EndX", "to": "Resistor.2", "toCell": "Connections.X2"})",
       "page \"Page-1\", connect 1: \"WIRE.4\" is glued to the cell \"Connections.X2\" of "
       "\"Resistor.2\", which has 1 connection point"},
  };
  for (const auto& [connect, message] : refused) {
    EXPECT_EQ(TextError(OnePage(shapes, connect)), "t.drafton.json: " + message) << connect;
  }
  for (const auto& connect : {glue("DC source.1", "Connections.X2"), glue("Resistor.2", "PinX"),
                              glue("Thing.3", "Connections.X99")}) {
    EXPECT_EQ(TextError(OnePage(shapes, connect)), "(no error)") << connect;
  }
}

// Connects a reader left without places are checked by their target's name (any letter
// case); a target that is not there is left to the host to refuse.
TEST(DrawingReader, GlueWithoutPlacesIsCheckedByName) {
  DrawingData drawing;
  PageData& page = drawing.pages.emplace_back();
  page.name = "P";
  page.shapes.resize(2);
  page.shapes[0].name = "G";
  page.shapes[0].members.resize(1);
  page.shapes[0].members[0].name = "R.1";
  page.shapes[0].members[0].connectionPoints = {{0, 0}};
  page.shapes[1].name = "W.2";
  page.AddConnect("W.2", "EndX", "x.9", "Connections.X2");
  page.AddConnect("W.2", "BeginX", "r.1", "Connections.X1");
  EXPECT_NO_THROW(CheckGlueTargets(drawing, "d"));
  page.AddConnect("W.2", "BeginX", "r.1", "Connections.X2");
  try {
    CheckGlueTargets(drawing, "d");
    ADD_FAILURE() << "no error";
  } catch (const DrawingError& error) {
    EXPECT_STREQ(error.what(),
                 "d: page \"P\", connect 3: \"W.2\" is glued to the cell \"Connections.X2\" of "
                 "\"R.1\", which has 1 connection point");
  }
}

// Readers intern the cells glue is made at: past the few found by a scan, a table finds
// them, and a table over a page's list goes on from what it holds.
TEST(GlueCellTable, GivesEachDistinctNameOneIndexInTheOrderMet) {
  std::vector<std::string> cells = {"BeginX"};
  GlueCellTable table(cells);
  std::vector<std::uint32_t> first;
  for (std::uint32_t i = 1; i <= 40; ++i)
    first.push_back(table.IndexOf("Connections.X" + std::to_string(i)));
  for (std::uint32_t i = 40; i >= 1; --i) {
    EXPECT_EQ(table.IndexOf("Connections.X" + std::to_string(i)), first[i - 1]) << i;
  }
  EXPECT_EQ(table.IndexOf("BeginX"), 0u);
  ASSERT_EQ(cells.size(), 41u);
  for (std::uint32_t i = 1; i <= 40; ++i) {
    EXPECT_EQ(first[i - 1], i);
    EXPECT_EQ(cells[first[i - 1]], "Connections.X" + std::to_string(i));
  }
  GlueCellTable again(cells);
  EXPECT_EQ(again.IndexOf("Connections.X33"), 33u);
  EXPECT_EQ(again.IndexOf("connections.x33"), 41u);  // cell names keep their letter case
}

TEST(DrawingReader, RefusesNestingTooDeepToWalk) {
  std::string text = R"({"drafton": 1, "pages": [{"name": "P", "shapes": [)";
  for (int i = 0; i < 400; ++i) text += R"({"name": "G)" + std::to_string(i) + R"(", "shapes": [)";
  EXPECT_THAT(TextError(text), HasSubstr(": nested more than 512 levels deep"));
}

TEST(DrawingReader, FileErrorsNameTheFile) {
  const std::string missing = kFixtures + "no_such.drafton.json";
  EXPECT_EQ(MessageOf([&] { ReadDrawingFile(missing); }),
            missing + ": cannot open: No such file or directory");
  EXPECT_EQ(MessageOf([&] { OpenDrawingFile(missing); }),
            missing + ": cannot open: No such file or directory");
  EXPECT_THAT(MessageOf([&] { ReadDrawingFile(kFixtures); }), HasSubstr(": cannot read: "));

  const std::string malformed = kFixtures + "malformed.drafton.json";
  EXPECT_THAT(MessageOf([&] { ReadDrawingFile(malformed); }),
              StartsWith(malformed + ": line 6, column 7: syntax error"));
  const std::string glue = kFixtures + "broken_glue.drafton.json";
  EXPECT_EQ(MessageOf([&] { ReadDrawingFile(glue); }),
            glue + ": /pages/0/connects/1/from: no shape named \"Wire.9\" on page \"Page-1\"");
}

// Past its head a native file is read a window at a time. When it changes meanwhile, what is
// reported comes from one whole reading of the file as it is then, never from a mix.
TEST(DrawingReader, AFileChangedWhileReadIsReadAsItIsThen) {
  const tw::testing::ScratchDir scratch("drafton");
  const std::string path = (scratch.path() / "t.drafton.json").string();
  const auto ladder = [](int count, const std::string& prefix) {
    std::string shapes;
    for (int i = 0; i < count; ++i) {
      shapes += (i ? ", " : "") + (R"({"name": ")" + prefix + std::to_string(i) +
                                   R"(", "text": "R)" + std::to_string(i) + R"( 1k"})");
    }
    return OnePage(shapes);
  };
  const std::string before = ladder(400, "Resistor.");
  ASSERT_GT(before.size(), 2 * DrawingFile::kHeadBytes);
  const auto write = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };

  write(before);
  DrawingFile shrunk(path, tw::kDrawingByteLimit);
  const std::string cut = before.substr(0, before.size() / 2);
  write(cut);
  EXPECT_EQ(MessageOf([&] { shrunk.ReadNative(); }),
            MessageOf([&] { ReadDrawingText(cut, path); }));

  write(before);
  DrawingFile replaced(path, tw::kDrawingByteLimit);
  write(ladder(500, "R."));
  const DrawingData after = replaced.ReadNative();
  ASSERT_EQ(after.pages.size(), 1u);
  ASSERT_EQ(after.pages[0].shapes.size(), 500u);
  EXPECT_EQ(after.pages[0].shapes.back().name, "R.499");
  EXPECT_EQ(after.filePath, path);

  write(before);
  const std::uint64_t limit = before.size() + 100;
  DrawingFile grown(path, limit);
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1000, ' ');
  EXPECT_EQ(MessageOf([&] { grown.ReadNative(); }),
            path + ": larger than the limit of " + std::to_string(limit) + " bytes");
}

// Every cut of a good drawing is refused with a DrawingError, never anything else.
TEST(DrawingReader, EveryTruncationIsAnOrderlyError) {
  std::ifstream in(kFixtures + "host.drafton.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::size_t end = text.find_last_of('}');
  ASSERT_NE(end, std::string::npos);
  for (std::size_t length = 0; length < end; ++length) {
    EXPECT_THROW(ReadDrawingText(text.substr(0, length), "cut"), DrawingError) << length;
  }
}

TEST(DrawingReader, TheDocumentedExampleReads) {
  std::ifstream in(std::string(TW_FIXTURES) + "/../docs/drawing-format.md");
  const std::string doc{std::istreambuf_iterator<char>(in), {}};
  const auto start = doc.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  const auto end = doc.find("```", start + 8);
  const DrawingData drawing = ReadDrawingText(doc.substr(start + 8, end - start - 8), "example");
  EXPECT_FALSE(drawing.pages.at(0).connects.empty());
}

}  // namespace
}  // namespace drafton
