#include "drafton/wire/wire_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace drafton::wire {
namespace {

ShapeRecord SampleShape() {
  ShapeRecord shape;
  shape.id = 70000;
  shape.name = "Résistor.1";
  shape.text = std::string("R1\n10k\0x\0", 9);  // line feeds and NULs survive
  shape.oneD = true;
  shape.connectsCount = -1;
  shape.memberCount = 3;
  shape.page = 2;
  shape.cells = {{"Prop.Value", "0.25", true, 0.25},
                 {"Prop.Label", "ten", false, 0},
                 {"Prop.Tiny", "5e-324", true, std::numeric_limits<double>::denorm_min()}};
  shape.glue = {{4, "Wire.4", "Connections.X1"}, {0xFFFFFFFF, "", ""}};
  return shape;
}

// Counts that fill their packed field, and the small values that need no byte of their own.
ShapeRecord ManyCellsShape() {
  ShapeRecord shape{9, "Wire.9", "", false, 2, 0, {}, {}};
  shape.page = 0;
  for (int i = 0; i < 16; ++i)
    shape.cells.push_back(
        {"Prop.P" + std::to_string(i), std::to_string(i), true, static_cast<double>(i)});
  for (std::uint32_t i = 0; i < 15; ++i) shape.glue.push_back({9, "Wire.9", "Prop.P1"});
  return shape;
}

TEST(ModelWire, RecordsEntriesAndChangesSurviveTheirEncoding) {
  const std::vector<ShapeRecord> shapes{SampleShape(), ShapeRecord{}, ManyCellsShape()};
  EXPECT_EQ(DecodeShapes(EncodeShapes(shapes)), shapes);
  EXPECT_TRUE(DecodeShapes(EncodeShapes({})).empty());
  // Names sent whole or as a start and a number, whichever they allow.
  std::vector<ShapeRecord> named;
  for (const std::string& name :
       {std::string("R01"), std::string("Wire.1234567890"), std::string("7"), std::string("Wire.0"),
        std::string("Wire.999999999"), std::string(65, 'x') + "1", std::string(64, 'x') + "1"})
    named.push_back({static_cast<std::uint32_t>(named.size()), name, "", false, 0, 0, {}, {}});
  EXPECT_EQ(DecodeShapes(EncodeShapes(named)), named);

  const std::vector<ShapeEntry> entries{{1, "Wire.5", 0}, {2, "", 3}};
  EXPECT_EQ(DecodeEntries(EncodeEntries(entries)), entries);

  const std::vector<SelectionChange> changes{{ChangeKind::kSelect, 2, 3, 4, -7},
                                             {ChangeKind::kDeselectAll, 9, 0, 0, 0}};
  EXPECT_EQ(DecodeChanges(EncodeChanges(changes)), changes);
}

TEST(ModelWire, GluedShapesAreNamedOnceWhetherListedOrNot) {
  ShapeRecord wire{4, "Wire.4", "", true, 2, 0, {}, {}};
  ShapeRecord resistor{7, "Resistor.7", "R1 1k", false, 0, 0, {}, {}};
  resistor.glue = {{4, "Wire.4", "Connections.X1"}, {9, "Wire.9", "Connections.X1"}};
  const std::vector<ShapeRecord> shapes{resistor, wire};
  const std::string bytes = EncodeShapes(shapes);
  EXPECT_EQ(DecodeShapes(bytes), shapes);
  // "Wire.4" comes with its record and "Connections.X1" once; "Wire.9" is not listed.
  EXPECT_EQ(bytes.find("Wire.4"), bytes.rfind("Wire.4"));
  EXPECT_EQ(bytes.find("Connections.X1"), bytes.rfind("Connections.X1"));
  EXPECT_NE(bytes.find("Wire.9"), std::string::npos);
  // A listed glued shape is given by its place in the answer.
  const ShapeViews views = DecodeShapeViews(bytes);
  ASSERT_EQ(views.glue.size(), 2u);
  EXPECT_EQ(views.glue[0].fromListed, 1u);
  EXPECT_EQ(views.glue[1].fromListed, GlueView::kNotListed);
}

// Prepared once, records answer any list of them: in the list's order, each glued shape
// named by its own record when listed and by the table of names when not.
TEST(ModelWire, PreparedRecordsAnswerAnyListOfThem) {
  ShapeRecord wire{4, "Wire.4", "", true, 2, 0, {}, {}};
  ShapeRecord resistor{7, "Resistor.7", "R1 1k", false, 0, 0, {}, {}};
  resistor.cells = {{"Connections.X1", "0", true, 0}, {"Prop.Note", "ten", false, 0}};
  resistor.glue = {{4, "Wire.4", "Connections.X1"}, {9, "Wire.9", "Connections.X2"}};
  ShapeRecord group{1, "Group.1", "", false, 0, 2, {}, {}};
  PreparedShapes prepared;
  for (const ShapeRecord* shape : {&resistor, &group, &wire}) prepared.Add(*shape);
  std::vector<std::uint32_t> askedFor;
  const auto nameOf = [&](std::uint32_t id) -> std::string_view {
    askedFor.push_back(id);
    return id == 4 ? "Wire.4" : "Wire.9";
  };
  EXPECT_EQ(DecodeShapes(prepared.Answer({4, 7}, nameOf)), (std::vector{wire, resistor}));
  EXPECT_EQ(askedFor, std::vector<std::uint32_t>{9});
  askedFor.clear();
  EXPECT_EQ(DecodeShapes(prepared.Answer({7}, nameOf)), std::vector{resistor});
  EXPECT_EQ(askedFor, (std::vector<std::uint32_t>{4, 9}));
  EXPECT_EQ(DecodeShapes(prepared.Answer({1}, nameOf)), std::vector{group});
  EXPECT_TRUE(DecodeShapes(prepared.Answer({}, nameOf)).empty());
  // A few shapes of a large drawing: the glued one is still known to be listed.
  ShapeRecord far{5000, "Resistor.5000", "", false, 0, 0, {}, {{4, "Wire.4", "Connections.X1"}}};
  prepared.Add(far);
  askedFor.clear();
  EXPECT_EQ(DecodeShapes(prepared.Answer({5000, 4}, nameOf)), (std::vector{far, wire}));
  EXPECT_TRUE(askedFor.empty());
  EXPECT_EQ(DecodeShapes(prepared.Answer({5000}, nameOf)), std::vector{far});
  EXPECT_EQ(askedFor, std::vector<std::uint32_t>{4});

  EXPECT_THROW(prepared.Answer({5}, nameOf), std::logic_error);
  EXPECT_THROW(prepared.Add(wire), std::logic_error);
  prepared.Shape(2, "Resistor.2", "", false, 0, 0, 0, 1, 0);  // its cell is still due
  EXPECT_THROW(prepared.Answer({7}, nameOf), std::logic_error);
}

TEST(ModelWire, MalformedAnswersAreRefused) {
  const std::string good = EncodeShapes({SampleShape()});
  std::string badKind = EncodeChanges({{ChangeKind::kSelect, 1, 1, 1, 1}});
  badKind[1] = 7;  // the change kind, after the count
  std::string hugeCount = EncodeShapes({});
  hugeCount.back() = 0x7F;  // more shapes than bytes
  // One shape with one glue, from shape `from` at the cell of text number `cell`.
  // Its head byte `flags` says: a member with no connects.
  const auto glued = [](std::uint32_t from, std::uint32_t cell, std::uint32_t id = 7,
                        std::uint8_t flags = 0x10) {
    Writer out;
    out.Var(1);
    out.Text("Connections.X1");
    out.Var(0);  // no unlisted names
    out.Var(1);
    out.Var(id);
    out.Var(2 * 10);  // a name given whole
    out.Append("Resistor.7");
    out.Text("");
    out.U8(flags);
    out.U8(0x10);  // no cells, one glue
    out.Var(from);
    out.Var(cell);
    return out.Take();
  };
  // Glued shapes are found among the listed ones by a table or, for sparse ids, a hash.
  ASSERT_EQ(DecodeShapes(glued(7, 0)).at(0).glue.at(0).fromName, "Resistor.7");
  ASSERT_EQ(DecodeShapes(glued(0, 0, 0)).at(0).glue.at(0).fromName, "Resistor.7");
  // One shape named by the table's text number `text` and `number`.
  const auto numbered = [](const std::string& table, std::uint32_t text, std::uint32_t number) {
    Writer out;
    out.Var(1);
    out.Text(table);
    out.Var(0);  // no unlisted names
    out.Var(1);
    out.Var(7);
    out.Var(2 * text + 1);
    out.Var(number);
    out.Text("");
    out.U8(0x10);  // a member with no connects
    out.U8(0);     // no cells, no glue
    return out.Take();
  };
  ASSERT_EQ(DecodeShapes(numbered("Wire.", 0, 12)).at(0).name, "Wire.12");
  const struct {
    const char* what;
    std::string bytes;
    bool changes;
  } cases[] = {
      {"name's start out of range", numbered("Wire.", 1, 12), false},
      {"name's number of ten digits", numbered("Wire.", 0, 1'000'000'000), false},
      {"name's start too long", numbered(std::string(65, 'x'), 0, 1), false},
      {"empty", "", false},
      {"cut short", good.substr(0, good.size() - 1), false},
      {"bytes left over", good + "x", false},
      {"count beyond the bytes", hugeCount, false},
      {"number of more than 32 bits", std::string("\xFF\xFF\xFF\xFF\x7F", 5), false},
      {"glued shape without a name", glued(5, 0), false},
      {"glued shape without a name, ids from 0", glued(5, 0, 0), false},
      {"text number out of range", glued(7, 1), false},
      {"unknown bits in a shape's head", glued(7, 0, 7, 0x50), false},
      {"unknown page in a shape's head", glued(7, 0, 7, 0x30), false},
      {"unknown change kind", badKind, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.changes) {
      EXPECT_THROW(DecodeChanges(c.bytes), WireError);
    } else {
      EXPECT_THROW(DecodeShapes(c.bytes), WireError);
    }
  }
}

}  // namespace
}  // namespace drafton::wire
