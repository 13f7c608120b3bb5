#include "drafton/drawio/drawio_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <variant>

#include <zlib.h>
#include "drafton/drawio/container.h"
#include "drafton/drawio/drawio_support.h"
#include "drafton/drawio/label_text.h"
#include "drafton/host/drawing_files.h"
#include "drafton/native/drawing_reader.h"
#include "drafton/native/glue_check.h"
#include "support/test_files.h"

namespace drafton {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace drafton::testing;

TEST(DrawioContainers, EveryContainerGivesThePagesInFileOrder) {
  for (const char* file : {"two_pages.drawio", "embedded.drawio.svg", "embedded.drawio.png"}) {
    const DrawingData drawing = ReadAnyDrawingFile(kFixtures + file);
    ASSERT_EQ(drawing.pages.size(), 2u) << file;
    EXPECT_EQ(drawing.name, std::string(file).starts_with("two") ? "two_pages" : "embedded")
        << file;
    EXPECT_EQ(drawing.pages[0].name, "First") << file;  // the compressed page
    EXPECT_EQ(drawing.pages[1].name, "Second") << file;
    EXPECT_EQ(drawing.activePage, 0u);
    EXPECT_EQ(drawing.pages[0].shapes[0].text, "R1 1k") << file;
    EXPECT_EQ(drawing.pages[1].shapes[0].text, "R2 2k") << file;
    EXPECT_THAT(drawing.SelectedNames(), ElementsAre("Resistor.1", "Ground.2", "Wire.3")) << file;
  }
  const DrawingData bare = ReadAnyDrawingFile(kFixtures + "bare_model.xml");
  ASSERT_EQ(bare.pages.size(), 1u);
  EXPECT_EQ(bare.pages[0].connects.size(), 2u);
  // The format is told from the content: a native drawing still reads as one.
  EXPECT_EQ(ReadAnyDrawingFile(std::string(TW_FIXTURES) + "/drafton/fixtures/minimal.drafton.json")
                .pages.size(),
            1u);
}

TEST(DrawioContainers, BrokenFilesNameThePageAndTheCell) {
  const std::string cells = Vertex("r", kResistor, 0, 0, 100, 20);
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"bad XML", "<mxfile><diagram name=\"P\">", "t.drawio: line 1, column 26: not valid XML"},
      {"bad base64", "<mxfile><diagram name=\"P\">a*b</diagram></mxfile>",
       "t.drawio: page \"P\": bad base64 text (character 2)"},
      {"bad deflate", "<mxfile><diagram name=\"P\">AAAA</diagram></mxfile>",
       "t.drawio: page \"P\": bad compressed data"},
      {"missing cell", Page(cells + Edge("w", "", "r", "gone")),
       "t.drawio: page \"P\": cell \"w\": its target \"gone\" is not a cell of the page"},
      {"parent cycle",
       Page(Vertex("a", "", 0, 0, 1, 1, "", "b") + Vertex("b", "", 0, 0, 1, 1, "", "a")),
       "t.drawio: page \"P\": cell \"a\": its parents form a cycle"},
      {"same id twice", Page(cells + cells),
       "t.drawio: page \"P\": cell \"r\": the id is used by two cells"},
      {"other XML", "<html/>", "t.drawio: not a draw.io drawing (the root element is <html>)"},
      // Decoding rewrites values (line breaks in attributes become blanks): the place is
      // still counted in the file as it is.
      {"bad XML after values with line breaks",
       "<mxfile a=\"1\n2\n3\" b=\"x&amp;\r\ny\">\n<diagram name=\"P\">",
       "t.drawio: line 5, column 18: not valid XML"},
      {"a decoded id", Page(cells + Edge("w&amp;1", "", "r", "gone")),
       "t.drawio: page \"P\": cell \"w&1\": its target \"gone\" is not a cell of the page"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(MessageOf([&] { ReadDrawioText(c.text, "t.drawio"); }), HasSubstr(c.message))
        << c.what;
  }
}

TEST(DrawioContainers, InflatingStopsAtTheCap) {
  // Two MiB of zeros deflate to a few kilobytes: a bomb in small.
  const std::string zeros(2 << 20, '\0');
  std::string packed(zeros.size(), '\0');
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  s.avail_in = static_cast<uInt>(zeros.size());
  s.next_out = reinterpret_cast<Bytef*>(packed.data());
  s.avail_out = static_cast<uInt>(packed.size());
  deflate(&s, Z_FINISH);
  packed.resize(s.total_out);
  deflateEnd(&s);
  EXPECT_EQ(drawio::InflateRaw(packed, 4 << 20, "x").size(), zeros.size());
  EXPECT_THAT(MessageOf([&] { drawio::InflateRaw(packed, 1 << 20, "t.drawio: page \"P\""); }),
              HasSubstr("t.drawio: page \"P\": the compressed page inflates to more than 1 MiB"));
  EXPECT_THAT(
      MessageOf([&] { drawio::InflateRaw(packed.substr(0, packed.size() / 2), 4 << 20, "x"); }),
      HasSubstr("bad compressed data"));
}

TEST(DrawioTexts, HtmlLabelsBecomePlainText) {
  const struct {
    const char* html;
    const char* plain;
  } cases[] = {
      {"40&nbsp;<b>&#937;</b>", "40 Ω"},
      {"R<sub>1</sub>", "R1"},
      {"Varistor<br>275V", "Varistor\n275V"},
      {"<div>R1</div><div>10k</div>", "R1\n10k"},
      {"<p>a &amp; b</p>", "a & b"},
      {"<font color=\"red\">&lt;x&gt; &#x3bc;F</font>", "<x> μF"},
      {"&unknown; stays", "&unknown; stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawio::PlainFromHtml(c.html), c.plain) << c.html;
}

TEST(DrawioCells, WrapperPropertiesPlaceholdersAndLabels) {
  const ReadPage page(Page(
      R"(<object id="p" label="%ref% %val%" placeholders="1" ref="R5" val="10k" Slider_Position="0.25">)"
      R"(<mxCell style="shape=mxgraph.electrical.resistors.potentiometer_1;" vertex="1" parent="1">)"
      R"(<mxGeometry x="0" y="0" width="100" height="40" as="geometry"/></mxCell></object>)" +
      Vertex("h", kResistor + "html=1;", 0, 100, 100, 20, "R<sub>1</sub>&amp;nbsp;1k") +
      Vertex("plain", kResistor, 0, 200, 100, 20, "R2&#xa;2k")));
  const ShapeData& pot = page["p"];
  EXPECT_EQ(pot.name, "Resistor.1");
  EXPECT_EQ(pot.text, "R5 10k");
  ASSERT_EQ(pot.connectionPoints.size(), 3u);  // ends first and last, the slider second
  EXPECT_DOUBLE_EQ(pot.connectionPoints[0].x, 0);
  EXPECT_DOUBLE_EQ(pot.connectionPoints[1].x, 0.5);
  EXPECT_DOUBLE_EQ(pot.connectionPoints[1].y, 1);
  EXPECT_DOUBLE_EQ(pot.connectionPoints[2].x, 1);
  bool slider = false;
  for (const auto& cell : pot.cells) {
    if (cell.name == "Prop.Slider_Position.Value") slider = std::get<double>(cell.value) == 0.25;
  }
  EXPECT_TRUE(slider);
  EXPECT_EQ(page["h"].text, "R1 1k");
  EXPECT_EQ(page["plain"].text, "R2\n2k");
}

// Values are kept as views into the file where decoding leaves them alone, and as decoded
// copies where it does not; a compressed page has texts of its own.
TEST(DrawioCells, ValuesReadDecodedWhereverTheyLie) {
  const std::string cells = Vertex("r&lt;1", kResistor, 0, 0, 100, 20, "a&#10;b&amp;c\nd") +
                            Vertex("plain", kResistor, 0, 100, 100, 20, "R2 2k") +
                            Edge("w", "endArrow=none;", "r&lt;1", "plain");
  const ReadPage page(Page(cells));
  EXPECT_EQ(page["r<1"].text, "a\nb&c d");
  EXPECT_EQ(page["plain"].text, "R2 2k");
  EXPECT_THAT(page.Glue(),
              ElementsAre("w.BeginX>r<1.Connections.X1", "w.EndX>plain.Connections.X1"));
  const DrawingData packed = ReadAnyDrawingFile(kFixtures + "two_pages.drawio");
  EXPECT_EQ(packed.pages[0].shapes[0].text, "R1 1k");
}

// Cells of one style share its parse and its part, except where the cell's size decides.
TEST(DrawioKinds, CellsOfOneStyleKeepTheirOwnSizeDependentKind) {
  const std::string dot = "ellipse;fillColor=#000000;";
  const ReadPage page(Page(Vertex("big", dot, 0, 0, 40, 40) + Vertex("small", dot, 100, 0, 8, 8) +
                           Vertex("r1", kResistor, 0, 100, 100, 20) +
                           Vertex("r2", kResistor, 0, 200, 100, 20)));
  EXPECT_EQ(page["big"].name, "Shape.1");
  EXPECT_EQ(page["small"].name, "Junction.2");
  EXPECT_EQ(page["r1"].name, "Resistor.3");
  EXPECT_EQ(page["r2"].name, "Resistor.4");
  EXPECT_EQ(page["r2"].connectionPoints.size(), 2u);
}

TEST(DrawioKinds, SymbolsGetTheirKindAndTerminalOrder) {
  // Each symbol 100 x 60 at the origin, unrotated: the first two connection points.
  const struct {
    const char* style;
    const char* name;
    double x1, y1, x2, y2;
  } cases[] = {
      {"shape=mxgraph.electrical.resistors.resistor_2;", "Resistor.1", 0, 0.5, 1, 0.5},
      {"shape=mxgraph.electrical.capacitors.capacitor_3;", "Capacitor.1", 0, 0.5, 1, 0.5},
      {"shape=mxgraph.electrical.miscellaneous.monocell_battery;", "Battery.1", 1, 0.5, 0, 0.5},
      {"shape=mxgraph.electrical.signal_sources.source;elSignalType=dc2;", "DC source.1", 0.5, 0,
       0.5, 1},
      {"shape=mxgraph.electrical.signal_sources.source;elSignalType=ac;", "AC source.1", 0.5, 0,
       0.5, 1},
      {"shape=mxgraph.electrical.signal_sources.ac_source;", "AC source.1", 0.5, 0, 0.5, 1},
      {"shape=mxgraph.electrical.signal_sources.current_source;", "Current source.1", 0.5, 0, 0.5,
       1},
      {"shape=mxgraph.electrical.inductors.inductor_3;", "Inductor.1", 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const ReadPage page(Page(Vertex("s", c.style, 0, 0, 100, 60)));
    const ShapeData& shape = page["s"];
    EXPECT_EQ(shape.name, c.name) << c.style;
    ASSERT_EQ(shape.connectionPoints.size(), 2u) << c.style;
    EXPECT_NEAR(shape.connectionPoints[0].x, c.x1, 1e-9) << c.style;
    EXPECT_NEAR(shape.connectionPoints[0].y, c.y1, 1e-9) << c.style;
    EXPECT_NEAR(shape.connectionPoints[1].x, c.x2, 1e-9) << c.style;
    EXPECT_NEAR(shape.connectionPoints[1].y, c.y2, 1e-9) << c.style;
  }
  const struct {
    const char* style;
    const char* name;
  } grounds[] = {
      {"shape=mxgraph.electrical.signal_sources.signal_ground;", "Ground.1"},
      {"shape=mxgraph.electrical.signal_sources.protective_earth;", "Earth.1"},
      {"shape=mxgraph.electrical.radio.chassis;", "Chassis.1"},
      {"shape=mxgraph.electrical.signal_sources.equipotential;", "Equi- potentiality.1"},
      {"shape=waypoint;points=[];", "Junction.1"},
      {"ellipse;fillColor=#000000;", "Junction.1"},
      {"ellipse;fillColor=#ffffff;", "Terminal.1"},
      {"shape=mxgraph.electrical.diodes.diode;", "Diode.1"},
      {"text;", "Text.1"},
  };
  for (const auto& c : grounds) {
    EXPECT_EQ(ReadPage(Page(Vertex("s", c.style, 0, 0, 8, 8)))["s"].name, c.name) << c.style;
  }
  // A junction dot has the cell the run tells junctions by.
  const ReadPage dotPage(Page(Vertex("s", "shape=waypoint;", 96, 0, 8, 8)));
  const ShapeData& dot = dotPage["s"];
  ASSERT_EQ(dot.cells.size(), 1u);
  EXPECT_EQ(dot.cells[0].name, "Geometry1.X1");
}

void Dump(std::span<const ShapeData> shapes, const std::string& indent, std::string& out) {
  for (const auto& s : shapes) {
    const ShapeGeometry& g = s.Geometry();
    out += indent + s.name + " [" + g.sourceId + "] \"" + s.text + "\" " + std::to_string(s.oneD) +
           std::to_string(s.hasBox) + std::to_string(s.hasLine) + std::to_string(g.textDrawnApart) +
           " at " + std::to_string(g.at.x) + "," + std::to_string(g.at.y) + " size " +
           std::to_string(g.size.x) + "," + std::to_string(g.size.y) + " line " +
           std::to_string(g.begin.x) + "," + std::to_string(g.begin.y) + "-" +
           std::to_string(g.end.x) + "," + std::to_string(g.end.y) + "\n";
    for (const auto& p : s.connectionPoints)
      out += indent + "  pin " + std::to_string(p.x) + "," + std::to_string(p.y) + "\n";
    for (const auto& p : g.bends)
      out += indent + "  bend " + std::to_string(p.x) + "," + std::to_string(p.y) + "\n";
    for (const auto& c : s.cells) {
      out += indent + "  cell " + c.name + " = ";
      out += std::holds_alternative<double>(c.value) ? std::to_string(std::get<double>(c.value))
                                                     : "\"" + std::get<std::string>(c.value) + "\"";
      out += "\n";
    }
    Dump(s.members, indent + "    ", out);
  }
}

std::string Dump(const DrawingData& drawing) {
  std::string out = drawing.name + " active " + std::to_string(drawing.activePage) + "\n";
  for (const auto& name : drawing.SelectedNames()) out += "selected " + name + "\n";
  for (const auto& page : drawing.pages) {
    out += "page " + page.name + "\n";
    Dump(page.shapes, "  ", out);
    const auto byPlace = ShapesByPlace(page);
    for (const auto& c : page.connects) {
      out += "  connect " + std::string(EndName(page, byPlace, c.from)) + "." +
             page.CellName(c.fromCell) + " > " + std::string(EndName(page, byPlace, c.to)) + "." +
             page.CellName(c.toCell) + " (" + std::to_string(c.from.Place()) + ", " +
             std::to_string(c.to.Place()) + ")\n";
    }
  }
  return out;
}

// The plain form the editor writes is read straight from the text; anything else through
// the XML tree. A comment in front sends a drawing the long way, so both ways must give
// the same drawing, and the same fault.
TEST(DrawioScan, PlainTextReadsAsTheTreeDoes) {
  const std::string resistors =
      Vertex("r1", kResistor + "html=1;", 0, 0, 100, 20, "R1 &lt;b&gt;1k&lt;/b&gt;") +
      Vertex("r2", kResistor + "rotation=90;", 200, 0, 100, 20, "R2\n2k") +
      Vertex("j", "shape=waypoint;", 120, 0, 8, 8);
  const std::string wires =
      Edge("w1", "endArrow=none;entryX=0;entryY=0.5;", "r1", "r2",
           "<Array as=\"points\"><mxPoint x=\"150\" y=\"40\"/><mxPoint x='150' y='60'/></Array>") +
      Edge("w2", "endArrow=none;", "", "", At("sourcePoint", 124, 4) + At("targetPoint", 124, 90));
  const std::string wrapped =
      "<UserObject label=\"%v% ohm\" placeholders=\"1\" v=\"4&amp;7\" id=\"u\">"
      "<mxCell style=\"" +
      kResistor +
      "\" vertex=\"1\" parent=\"1\">"
      "<mxGeometry x=\"0\" y=\"300\" width=\"100\" height=\"20\" as=\"geometry\"/></mxCell>"
      "</UserObject>";
  const std::string model =
      "<mxGraphModel dx=\"1\"><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>" + resistors +
      wires + wrapped + "</root></mxGraphModel>";
  const std::string cases[] = {
      Page(resistors + wires + wrapped),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mxfile host=\"x\">\n  <diagram name=\"A\" "
      "id=\"a\">\n    " +
          model + "\n  </diagram>\n  <diagram id=\"b\">" + model +
          "</diagram>\n  <diagram name=\"a\">" + model + "</diagram>\n</mxfile>\n",
      model,
  };
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "t.drawio";
  for (const std::string& text : cases) {
    const std::string plain = Dump(ReadDrawioText(text, "t.drawio"));
    EXPECT_EQ(plain, Dump(ReadDrawioText("<!---->" + text, "t.drawio"))) << text;
    // Read from a file, the cells keep their ids and labels once the file's text is freed.
    tw::testing::WriteFile(file, text);
    EXPECT_EQ(plain, Dump(ReadAnyDrawingFile(file))) << text;
    // Decoded before the label's markup goes, and the line break in the attribute a blank.
    EXPECT_THAT(plain, HasSubstr("[r1] \"R1 1k\""));
    EXPECT_THAT(plain, HasSubstr("[r2] \"R2 2k\""));
  }
  // Faults of cells come page by page as the tree's reading gives them, and never before
  // an XML fault anywhere in the file.
  const std::string twice = Page(resistors + resistors);
  const std::string lost = Page(Edge("w", "", "r1", "gone"));
  const std::string unnamed = Page(Vertex("r1", kResistor, 0, 0, 100, 20) +
                                   "<mxCell vertex=\"1\" parent=\"1\"/>" + resistors);
  const std::string both = "<mxfile>" + lost.substr(8, lost.size() - 17) +
                           twice.substr(8, twice.size() - 17) + "</mxfile>";
  const struct {
    std::string text, message;
  } faults[] = {
      {twice, "t.drawio: page \"P\": cell \"r1\": the id is used by two cells"},
      // The first fault in page order counts: here before the repeated id.
      {unnamed, "t.drawio: page \"P\": cell \"\": a cell without an id (after cell \"r1\")"},
      {both, "t.drawio: page \"P\": cell \"w\": its source \"r1\" is not a cell of the page"},
      {twice.substr(0, twice.size() - 9), "not valid XML"},
  };
  for (const auto& f : faults) {
    EXPECT_THAT(MessageOf([&] { ReadDrawioText(f.text, "t.drawio"); }), HasSubstr(f.message));
    if (f.message != "not valid XML") {
      EXPECT_EQ(MessageOf([&] { ReadDrawioText(f.text, "t.drawio"); }),
                MessageOf([&] { ReadDrawioText("<!---->" + f.text, "t.drawio"); }));
    }
  }
}

// Values are scanned many bytes at a time: a byte that needs decoding, or that ends or breaks
// the value, is found wherever it lies in them, as the tree finds it.
TEST(DrawioScan, EveryPlaceInAValueIsSeen) {
  const std::string specials[] = {"&amp;", "\n", "'", "<", "\t"};
  for (const std::string& special : specials) {
    for (const std::size_t length : {1u, 15u, 16u, 17u, 31u, 33u}) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string label = std::string(at, 'a') + special + std::string(length - at, 'b');
        const std::string text = Page(Vertex("r", kResistor, 0, 0, 100, 20, label));
        const std::string plain = MessageOf([&] { Dump(ReadDrawioText(text, "t.drawio")); });
        const std::string tree =
            MessageOf([&] { Dump(ReadDrawioText("<!---->" + text, "t.drawio")); });
        EXPECT_EQ(plain, tree) << label;
        if (special != "<") {
          EXPECT_EQ(Dump(ReadDrawioText(text, "t.drawio")),
                    Dump(ReadDrawioText("<!---->" + text, "t.drawio")))
              << label;
        }
      }
    }
  }
}

TEST(DrawioSourceCells, NameTheCellAndItsLabel) {
  const DrawingData drawing =
      ReadDrawioText(Page(Vertex("abc", kResistor, 0, 0, 100, 20, "40 \xCE\xA9")), "t.drawio");
  const SourceCells cells(drawing);
  EXPECT_EQ(cells.Describe("resistor.1"), "draw.io cell \"abc\", \"40 \xCE\xA9\"");
  EXPECT_EQ(cells.CellId("Resistor.1"), "abc");
  EXPECT_EQ(cells.Describe("Wire.9"), "");
  EXPECT_TRUE(SourceCells().empty());
  EXPECT_EQ(SourceCells().CellId("Resistor.1"), "");
}

// Names match as the run's keys do (letter case folded, Greek too); the first shape of a
// name counts; members are found; shapes drawn by the run itself have no cell.
TEST(DrawioSourceCells, FindNamesAsKeysMatch) {
  DrawingData drawing;
  auto& shapes = drawing.pages.emplace_back().shapes;
  ShapeData group;
  group.name = "Group.1";
  group.EditGeometry().sourceId = "g";
  ShapeData member;
  member.name = "\xCE\xA9mega.2";  // "Ωmega.2"
  member.EditGeometry().sourceId = "m";
  group.members.push_back(member);
  shapes.push_back(group);
  ShapeData again = member;
  again.name = "\xCF\x89MEGA.2";  // "ωMEGA.2": the same name
  again.EditGeometry().sourceId = "later";
  shapes.push_back(again);
  ShapeData made;
  made.name = "Wire.3";
  shapes.push_back(made);
  const SourceCells cells(drawing);
  const struct {
    const char* name;
    const char* id;
  } cases[] = {{"group.1", "g"},
               {"\xCF\x89mega.2", "m"},
               {"\xCE\xA9MEGA.2", "m"},
               {"Wire.3", ""},
               {"Group.10", ""}};
  for (const auto& c : cases) EXPECT_EQ(cells.CellId(c.name), c.id) << c.name;
}

// Both formats go through one bounded reader: regular files only, and one size limit.
TEST(DrawioFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  EXPECT_THAT(MessageOf([] { ReadAnyDrawingFile("/dev/null"); }),
              HasSubstr("/dev/null: cannot read: a character device, not a regular file"));
  EXPECT_THAT(MessageOf([] { ReadAnyDrawingFile(kFixtures + "missing.drawio"); }),
              HasSubstr("missing.drawio: cannot open: "));
  const std::string drawio = kFixtures + "embedded.drawio.png";
  const auto size = std::filesystem::file_size(drawio);
  EXPECT_NO_THROW(ReadAnyDrawingFile(drawio, 64 << 10));
  EXPECT_EQ(MessageOf([&] { ReadAnyDrawingFile(drawio, size - 1); }),
            drawio + ": larger than the limit of " + std::to_string(size - 1) + " bytes");
  // The limit also holds for what the image's drawing and its compressed page unpack to.
  EXPECT_EQ(MessageOf([&] { ReadAnyDrawingFile(drawio, size); }),
            drawio +
                ": page \"First\": the drawing's compressed pages and images inflate to more " +
                "than " + std::to_string(size) + " bytes in all (the drawing limit)");
}

}  // namespace
}  // namespace drafton
