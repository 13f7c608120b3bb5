#include "drafton/native/fast_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "drafton/native/drawing_reader.h"

namespace drafton {
namespace {

std::string Bits(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", value);  // keeps -0 apart from 0
  return buffer;
}

std::string PointText(const Point& p) { return "(" + Bits(p.x) + " " + Bits(p.y) + ")"; }

void Dump(const ShapeData& shape, const std::string& indent, std::string& out) {
  out += indent + "shape [" + shape.name + "] text [" + shape.text + "] oneD " +
         std::to_string(shape.oneD);
  if (shape.hasBox)
    out += " at " + PointText(shape.Geometry().at) + " size " + PointText(shape.Geometry().size);
  if (shape.hasLine)
    out +=
        " begin " + PointText(shape.Geometry().begin) + " end " + PointText(shape.Geometry().end);
  out += "\n";
  for (const auto& cell : shape.cells) {
    out += indent + "  cell [" + cell.name + "] ";
    if (const double* number = std::get_if<double>(&cell.value)) {
      out += "number " + Bits(*number) + "\n";
    } else {
      out += "text [" + std::get<std::string>(cell.value) + "]\n";
    }
  }
  for (const auto& point : shape.connectionPoints)
    out += indent + "  point " + PointText(point) + "\n";
  for (const auto& member : shape.members) Dump(member, indent + "    ", out);
}

// Every field of the model as text, so that a difference shows where it is.
std::string Dump(const DrawingData& drawing) {
  std::string out =
      "drawing [" + drawing.name + "] active " + std::to_string(drawing.activePage) + "\n";
  for (const auto end : drawing.selection) {
    out += end.IsNamed() ? "selected [" + drawing.selectionNames.at(end.NameIndex()) + "]\n"
                         : "selected at " + std::to_string(end.Place()) + "\n";
  }
  for (const auto& page : drawing.pages) {
    out += "page [" + page.name + "]\n";
    for (const auto& shape : page.shapes) Dump(shape, "  ", out);
    for (const auto& cell : page.glueCells) out += "  glue cell [" + cell + "]\n";
    for (const auto& name : page.endNames) out += "  end name [" + name + "]\n";
    const auto end = [](ShapeEnd e) {
      return (e.IsNamed() ? "name " : "place ") +
             std::to_string(e.IsNamed() ? e.NameIndex() : e.Place());
    };
    for (const auto& c : page.connects) {
      out += "  connect " + end(c.from) + " cell " + std::to_string(c.fromCell) + " -> " +
             end(c.to) + " cell " + std::to_string(c.toCell) + "\n";
    }
  }
  return out;
}

// Hands the text out a few bytes at a time, the count changing from piece to piece.
class FewBytes final : public TextPieces {
 public:
  explicit FewBytes(std::string_view text) : text_(text) {}
  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t count = std::min({size, text_.size(), 1 + next_++ % 7});
    std::memcpy(into, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
};

// The large arrays are parsed in slices; a slice of one byte cuts between every two elements,
// and must give what whole slices give. Read in pieces through a window of a few bytes,
// every element and key straddles refills, and the window must grow for the long ones.
std::optional<DrawingData> Fast(const std::string& text) {
  auto whole = ReadDrawingFast(text, "t.drafton.json");
  const auto cut = ReadDrawingFast(text, "t.drafton.json", 1);
  EXPECT_EQ(whole.has_value(), cut.has_value()) << text;
  if (whole && cut) {
    EXPECT_EQ(Dump(*whole), Dump(*cut)) << text;
  }
  for (const std::size_t window : {std::size_t{1}, std::size_t{100}}) {
    FewBytes pieces(text);
    const auto streamed = ReadDrawingFast(pieces, text.size(), "t.drafton.json", 8, window);
    EXPECT_EQ(whole.has_value(), streamed.has_value()) << "window " << window << ": " << text;
    if (whole && streamed) {
      EXPECT_EQ(Dump(*whole), Dump(*streamed)) << "window " << window << ": " << text;
    }
  }
  return whole;
}

std::string StrictMessage(const std::string& text) {
  try {
    ReadDrawingTextStrictly(text, "t.drafton.json");
  } catch (const DrawingError& error) {
    return error.what();
  }
  return "(no error)";
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every drawing the project holds: the fast path gives the strict reader's model exactly, and
// gives up on the ones the strict reader refuses.
TEST(FastReader, GivesTheStrictModelForEveryFixtureAndExample) {
  std::vector<std::filesystem::path> files;
  for (const char* root : {TW_FIXTURES, TW_EXAMPLES}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().string().ends_with(".drafton.json")) files.push_back(entry.path());
    }
  }
  ASSERT_GT(files.size(), 15u);
  int refused = 0;
  for (const auto& file : files) {
    const std::string text = FileText(file);
    const auto fast = Fast(text);
    try {
      const DrawingData strict = ReadDrawingTextStrictly(text, "t.drafton.json");
      ASSERT_TRUE(fast) << file;
      EXPECT_EQ(Dump(*fast), Dump(strict)) << file;
    } catch (const DrawingError& error) {
      EXPECT_FALSE(fast) << file << ": " << error.what();
      ++refused;
    }
  }
  EXPECT_EQ(refused, 2);  // the malformed and the broken-glue fixtures
}

// Forms that are rare but valid, where a fast path easily parts from the strict reader.
TEST(FastReader, GivesTheStrictModelForUnusualForms) {
  const std::string cases[] = {
      // Integer -0 reads as 0, -0.0 keeps its sign; escapes and surrogate pairs are decoded.
      R"({"drafton": 1.0, "pages": [{"name": "P", "shapes": [{"name": "R\u00e9\ud83d\ude00",
          "text": "a\"b\\c\nd\u0000", "cells": {"A": -0, "B": -0.0, "C": 1e-320, "D": 12345678901234567890123,
          "E": "x"}, "connections": [[0.5, -0]], "at": [1, 2], "size": [3E1, 4e+0]}]}]})",
      // Connects before the shapes they name; members glued; selection and active page in
      // another letter case, and given before the pages; a byte order mark.
      "\xEF\xBB\xBF"
      R"({"selection": ["g", "w.1"], "activePage": "page-2", "drafton": 1, "name": "N",
          "pages": [{"name": "Page-1"}, {"connects": [{"toCell": "PinX", "to": "ÄRM.1",
          "fromCell": "BeginX", "from": "W.1"}, {"from": "w.1", "fromCell": "EndX", "to": "J",
          "toCell": "PinX"}], "name": "Page-2", "shapes": [{"name": "G", "shapes": [{"name": "J"},
          {"name": "ärm.0"}, {"name": "Ärm.1"}]}, {"name": "W.1", "oneD": true, "begin": [0, 0],
          "end": [1, 1]}]}]}   )"
      "\n\t\r\n",
      // Quotes, backslashes and brackets inside strings, and blanks, between the elements
      // where the lists are cut.
      R"({"drafton": 1, "selection": [ "a\\" ,"b\"],{" ], "pages": [ {"name": "P", "shapes": [
          {"name": "a\\", "text": "\\\"]}, {\"name\": \"c\"}"} ,
          {"name": "b\"],{", "cells": {"x\"]": "[{"}}
          ], "connects": [ {"from": "a\\", "fromCell": "}]", "to": "b\"],{", "toCell": "["} ]}]})",
      // Empty lists and empty objects.
      R"({"drafton": 1, "selection": [], "pages": [{"name": "P", "shapes": [{"name": "S",
          "cells": {}, "connections": [], "shapes": []}], "connects": []}]})",
  };
  for (const auto& text : cases) {
    const auto fast = Fast(text);
    ASSERT_TRUE(fast) << text;
    EXPECT_EQ(Dump(*fast), Dump(ReadDrawingTextStrictly(text, "t.drafton.json"))) << text;
  }
  // Places count depth first, a group before its members.
  const auto drawing = Fast(cases[1]);
  ASSERT_TRUE(drawing);
  // An end written in another letter case than its shape's name keeps the name as written.
  const PageData& glued = drawing->pages[1];
  ASSERT_EQ(glued.connects.size(), 2u);
  EXPECT_EQ(glued.connects[0].from, ShapeEnd::At(4));
  ASSERT_TRUE(glued.connects[0].to.IsNamed());
  EXPECT_EQ(glued.endNames.at(glued.connects[0].to.NameIndex()), "ÄRM.1");
  ASSERT_TRUE(glued.connects[1].from.IsNamed());
  EXPECT_EQ(glued.endNames.at(glued.connects[1].from.NameIndex()), "w.1");
  EXPECT_EQ(glued.connects[1].to, ShapeEnd::At(1));
  EXPECT_EQ(glued.CellName(glued.connects[1].fromCell), "EndX");
  EXPECT_EQ(glued.connects[0].toCell, glued.connects[1].toCell);  // "PinX" held once
}

// Element boundaries are found 64 bytes at a time: runs of backslashes and escaped quotes
// that fall on every offset across a block's edge still end the strings where JSON does.
TEST(FastReader, FindsTheElementsWhereverEscapesFall) {
  for (int pad = 0; pad < 70; ++pad) {
    for (int pairs = 0; pairs < 4; ++pairs) {
      std::string text = R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"name": ")" +
                         std::string(static_cast<std::size_t>(pad), 'x');
      for (int i = 0; i < pairs; ++i) text += R"(\\)";
      text += R"(\"]},{[", "text": "\\"}, {"name": "B", "text": "]\\\"\\"}]}]})";
      const auto fast = Fast(text);
      ASSERT_TRUE(fast) << text;
      EXPECT_EQ(Dump(*fast), Dump(ReadDrawingTextStrictly(text, "t.drafton.json"))) << text;
    }
  }
}

// Shapes written more tightly than the reader reserves for: the list grows and moves the
// shapes read so far, and the connects still find their places.
TEST(FastReader, ResolvesConnectsAfterTheShapesMoved) {
  std::string text = R"({"drafton":1,"pages":[{"name":"P","shapes":[)";
  for (int i = 0; i < 300; ++i)
    text += (i ? ",{\"name\":\"S" : "{\"name\":\"S") + std::to_string(i) + "\"}";
  text += R"(],"connects":[{"from":"S0","fromCell":"A","to":"S299","toCell":"B"}]}]})";
  const auto fast = Fast(text);
  ASSERT_TRUE(fast);
  EXPECT_EQ(Dump(*fast), Dump(ReadDrawingTextStrictly(text, "t.drafton.json")));
  EXPECT_EQ(fast->pages[0].connects[0].to, ShapeEnd::At(299));
}

// Selected names checked by guessing the shape after the last, and connect ends written as
// the one before, across lookup batches: groups between the shapes, a selection in order,
// then out of order and in another letter case; lines glued twice in a row and not.
TEST(FastReader, GuessedAndRepeatedNamesReadAsLookedUpOnes) {
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  std::string shapes;
  std::string selection;
  std::string connects;
  for (int i = 0; i < 150; ++i) {
    const std::string comma = i ? "," : "";
    const std::string members =
        i % 40 == 7 ? R"(, "shapes": [{"name": )" + quoted("M" + std::to_string(i)) + "}]" : "";
    shapes += comma + R"({"name": )" + quoted("S" + std::to_string(i)) + members + "}";
    const int pick = i < 100 ? i : 249 - i;  // in order, then backwards
    selection += comma + quoted((pick == 120 ? "s" : "S") + std::to_string(pick));
    const std::string line = (i % 5 == 0 ? "s" : "S") + std::to_string(i / 2);
    connects += comma + R"({"from": )" + quoted(line) + R"(, "fromCell": "BeginX", "to": )" +
                quoted("S" + std::to_string(149 - i)) + R"(, "toCell": "PinX"})";
  }
  const std::string text = R"({"drafton": 1, "selection": [)" + selection +
                           R"(], "pages": [{"name": "P", "shapes": [)" + shapes +
                           R"(], "connects": [)" + connects + "]}]}";
  const auto fast = Fast(text);
  ASSERT_TRUE(fast);
  EXPECT_EQ(Dump(*fast), Dump(ReadDrawingTextStrictly(text, "t.drafton.json")));
  EXPECT_EQ(fast->selection.size(), 150u);
}

// Valid forms the fast path leaves to the strict reader, which reads them.
TEST(FastReader, LeavesRareValidFormsToTheStrictReader) {
  std::string deep = R"({"drafton": 1, "pages": [{"name": "P", "shapes": [)";
  for (int i = 0; i < 201; ++i) deep += R"({"name": "G)" + std::to_string(i) + R"(", "shapes": [)";
  for (int i = 0; i < 201; ++i) deep += "]}";
  deep += "]}]}";
  const std::string cases[] = {
      // A group's name after its members: its place still comes first.
      R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"shapes": [{"name": "M"}],
          "name": "G"}], "connects": [{"from": "M", "fromCell": "A", "to": "G", "toCell": "B"}]}]})",
      deep,
      // A member's name written with an escape.
      R"({"drafton": 1, "pages": [{"n\u0061me": "P", "shapes": [{"name": "R", "te\u0078t": "x"}]}]})",
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(Fast(text));
    EXPECT_EQ(Dump(ReadDrawingText(text, "t.drafton.json")),
              Dump(ReadDrawingTextStrictly(text, "t.drafton.json")));
  }
  EXPECT_EQ(ReadDrawingText(cases[0], "t").pages[0].connects[0].to, ShapeEnd::At(0));
}

// A drawing the fast path must not take: the strict reader gives the message, unchanged.
TEST(FastReader, GivesUpOnEveryFault) {
  const std::string page = R"("pages": [{"name": "P", "shapes": [{"name": "R"}, {"name": "W"}]}])";
  auto drawing = [](const std::string& inside) { return R"({"drafton": 1, )" + inside + "}"; };
  auto shape = [](const std::string& members) {
    return R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"name": "R", )" + members +
           "}]}]}";
  };
  auto connect = [](const std::string& members) {
    return R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"name": "R"}], "connects": [{)" +
           members + "}]}]}";
  };
  const std::string glue = R"("from": "R", "fromCell": "A", "to": "R")";
  std::string deep = R"({"drafton": 1, "pages": [{"name": "P", "shapes": [)";
  for (int i = 0; i < 300; ++i) deep += R"({"name": "G)" + std::to_string(i) + R"(", "shapes": [)";
  for (int i = 0; i < 300; ++i) deep += "]}";
  deep += "]}]}";

  const std::string faults[] = {
      drawing(page) + " x",
      drawing(page) + "{}",
      drawing(page) + "\x0c",
      drawing(page) + "\n\xC3",
      drawing(R"("name": "\xFF", )" + page),
      drawing(R"("name": "\ud800", )" + page),
      drawing("\"name\": \"a\x01\", " + page),
      drawing(R"("name": "A", "name": "B", )" + page),
      drawing(R"("drafton": 1, )" + page),
      R"({"drafton": 2, )" + page + "}",
      R"({"drafton": "1", )" + page + "}",
      R"({)" + page + "}",
      drawing(R"("pages": [])"),
      drawing(R"("pages": [{"name": "P"}, {"name": "p"}])"),
      drawing(R"("pages": [{"name": "P", "size": 1}])"),
      drawing(R"("pages": [{"shapes": []}])"),
      drawing(R"("colour": 1, )" + page),
      drawing(R"("activePage": "Q", )" + page),
      drawing(R"("selection": ["X"], )" + page),
      drawing(R"("selection": ["R", "r"], )" + page),
      drawing(R"("selection": [""], )" + page),
      drawing(
          R"("selection": ["M"], "pages": [{"name": "P", "shapes": [{"name": "G", "shapes": [{"name": "M"}]}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"}, {"name": "r"}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "Ärm"}, {"name": "äRM"}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "G", "shapes": [{"name": "g"}]}]}])"),
      shape(R"("name": "S")"),
      shape(R"("text": 1)"),
      shape(R"("oneD": 1)"),
      shape(R"("oneD": truex)"),
      shape(R"("cells": {"A": 1, "A": 2})"),
      shape(R"("cells": {"": 1})"),
      shape(R"("cells": {"A": true})"),
      shape(R"("cells": {"A": 1e999})"),
      shape(R"("cells": {"A": 01})"),
      shape(R"("cells": {"Connections.X1": 1}, "connections": [[0, 0]])"),
      shape(R"("connections": [[0, 0, 0]])"),
      shape(R"("connections": [[0]])"),
      shape(R"("connections": [[0, "1"]])"),
      shape(R"("at": [1, 1])"),
      shape(R"("end": [1, 1])"),
      shape(R"("at": [1, 1], "size": [1, 1], "at": [1, 1])"),
      shape(R"("Text": "")"),
      shape(R"("shapes": [3])"),
      shape(R"("text": "a",)"),
      connect(glue),
      connect(glue + R"(, "toCell": "")"),
      connect(glue + R"(, "toCell": "B", "to": "R")"),
      connect(glue + R"(, "toCell": "B", "via": "R")"),
      connect(R"("from": "R", "fromCell": "A", "to": "X", "toCell": "B")"),
      connect(R"("from": "x", "fromCell": "A", "to": "R", "toCell": "B")"),
      // Glue beyond the connection points its target lists (found in any letter case).
      drawing(R"("pages": [{"name": "P", "connects": [{"from": "W", "fromCell": "EndX", "to": "r",
          "toCell": "Connections.X2"}], "shapes": [{"name": "R", "connections": [[0, 0]]},
          {"name": "W"}]}])"),
      deep,
      "",
      "[]",
      // Faults only the cuts between elements see.
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"},]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [,{"name": "R"}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"} {"name": "W"}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"}}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": {"name": "R"}}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R\"}]}])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"}]},])"),
      drawing(R"("pages": [{"name": "P", "shapes": [{"name": "R"}], }])"),
      drawing(R"("selection": ["R",], )" + page),
      drawing(R"("selection": ["R" "W"], )" + page),
      drawing(R"("name": "N" "activePage": "P", )" + page),
      drawing(R"("name": ["N"], )" + page),
      drawing(page + R"(, "name": "N)"),
  };
  for (const auto& text : faults) {
    EXPECT_FALSE(Fast(text)) << text;
    EXPECT_NE(StrictMessage(text), "(no error)") << text;
    try {
      ReadDrawingText(text, "t.drafton.json");
      ADD_FAILURE() << "read: " << text;
    } catch (const DrawingError& error) {
      EXPECT_EQ(error.what(), StrictMessage(text)) << text;
    }
  }
}

// Shapes without geometry (most of a large native drawing) carry no geometry part; a copy of
// a shape holds its own.
TEST(ShapeGeometry, IsMadeOnlyWhereGivenAndCopiedWithTheShape) {
  const std::string text = R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"name": "J"},
      {"name": "R", "at": [1, 2], "size": [3, 4]},
      {"name": "W", "oneD": true, "begin": [0, 0], "end": [5, 6]}]}]})";
  const auto fast = ReadDrawingFast(text, "t.drafton.json");
  ASSERT_TRUE(fast.has_value());
  for (const DrawingData& drawing : {*fast, ReadDrawingTextStrictly(text, "t.drafton.json")}) {
    const auto& shapes = drawing.pages.at(0).shapes;
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_FALSE(shapes[0].geometry.Present());
    EXPECT_EQ(shapes[0].Geometry().at.x, 0);
    ASSERT_TRUE(shapes[1].geometry.Present());
    EXPECT_EQ(shapes[1].Geometry().size.y, 4);
    ASSERT_TRUE(shapes[2].geometry.Present());
    EXPECT_EQ(shapes[2].Geometry().end.y, 6);
  }

  const ShapeData& box = fast->pages[0].shapes[1];
  ShapeData copy = box;
  copy.EditGeometry().at.x = 9;
  EXPECT_EQ(box.Geometry().at.x, 1);
  EXPECT_EQ(copy.Geometry().at.x, 9);
  copy = fast->pages[0].shapes[0];
  EXPECT_FALSE(copy.geometry.Present());
  copy = box;
  EXPECT_EQ(copy.Geometry().at.y, 2);
}

}  // namespace
}  // namespace drafton
