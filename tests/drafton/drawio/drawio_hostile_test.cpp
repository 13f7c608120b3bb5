// Hostile draw.io files: deep nesting, chains, stacks on one spot, many pages of one name, long
// labels and huge inflated pages are read or refused with a message, never a crash, and the
// drawing they give is the one every pair of items would give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/drawio/drawio_support.h"
#include "drafton/drawio/label_text.h"

namespace drafton {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace drafton::testing;

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += text;
  return out;
}

// `depth` cells, each the parent of the next (groups or plain vertices), a resistor in the last.
std::string Chain(std::size_t depth, const std::string& style) {
  std::string cells, parent = "1";
  for (std::size_t k = 0; k < depth; ++k) {
    const std::string id = "c" + std::to_string(k);
    cells += Vertex(id, style, 1, 1, 10, 10, "", parent);
    parent = id;
  }
  return Page(cells + Vertex("r", kResistor, 0, 0, 100, 20, "R1 1k", parent));
}

// A resistor whose label names placeholders `levels` deep, each value naming the next `times`.
std::string Placeholders(std::size_t levels, std::size_t times) {
  std::string attributes;
  for (std::size_t k = 0; k < levels; ++k)
    attributes +=
        " a" + std::to_string(k) + "=\"" + Repeat("%a" + std::to_string(k + 1) + "%", times) + "\"";
  return Page("<UserObject label=\"R1 %a0%\" placeholders=\"1\"" + attributes + " a" +
              std::to_string(levels) + "=\"x\" id=\"u\"><mxCell style=\"" + kResistor +
              "\" vertex=\"1\" parent=\"1\"><mxGeometry width=\"100\" height=\"20\" "
              "as=\"geometry\"/></mxCell></UserObject>");
}

std::string Base64Deflated(const std::string& text) {
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&s, static_cast<uLong>(text.size())), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = reinterpret_cast<Bytef*>(packed.data());
  s.avail_out = static_cast<uInt>(packed.size());
  deflate(&s, Z_FINISH);
  packed.resize(s.total_out);
  deflateEnd(&s);
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < packed.size(); i += 3) {
    const auto byte = [&](std::size_t k) -> std::uint32_t {
      return k < packed.size() ? static_cast<std::uint8_t>(packed[k]) : 0;
    };
    const std::uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < packed.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < packed.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

// `pages` compressed pages, each a graph model of `bytes` bytes.
std::string PackedPages(std::size_t pages, std::size_t bytes) {
  const std::string model = "<mxGraphModel><root><mxCell id=\"0\" value=\"" +
                            std::string(bytes - 60, 'a') + "\"/></root></mxGraphModel>";
  std::string file = "<mxfile>";
  for (std::size_t k = 0; k < pages; ++k)
    file += "<diagram name=\"p" + std::to_string(k) + "\">" + Base64Deflated(model) + "</diagram>";
  return file + "</mxfile>";
}

TEST(DrawioHostile, RefusalsNameTheFilePageAndCell) {
  const struct {
    const char* what;
    std::string text;
    std::uint64_t limit;
    std::string message;
  } cases[] = {
      {"groups within groups", Chain(199, "group"), tw::kDrawingByteLimit,
       "t.drawio: page \"P\": cell \"r\": cells nested more than 200 levels deep"},
      {"vertices each the parent of the next", Chain(30000, ""), tw::kDrawingByteLimit,
       "t.drawio: page \"P\": cell \"c199\": cells nested more than 200 levels deep"},
      {"placeholders that multiply", Placeholders(7, 10), tw::kDrawingByteLimit,
       "t.drawio: page \"P\": cell \"u\": its placeholders make a text more than"},
      {"placeholders that name each other deeply", Placeholders(40, 1), tw::kDrawingByteLimit,
       "cell \"u\": its placeholders name each other more than 32 levels deep"},
      {"a style listing too many pins",
       Page(Vertex("r", kResistor + "points=[" + Repeat("[0,0.5],", 257) + "];", 0, 0, 100, 20)),
       tw::kDrawingByteLimit,
       "cell \"r\": its style lists 257 connection points; a symbol may have at most 256"},
      {"compressed pages beyond the file's limit", PackedPages(3, 400 << 10), 1 << 20,
       "t.drawio: page \"p2\": the drawing's compressed pages and images inflate to more than "
       "1 MiB in all (the drawing limit)"},
      {"an image's drawing beyond the file's limit",
       "<svg content=\"" + Repeat("&lt;mxfile/&gt;", 150000) + "\"/>", 1 << 20,
       "t.drawio: the drawing's compressed pages and images inflate to more than 1 MiB in all"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(MessageOf([&] { ReadDrawioText(c.text, "t.drawio", c.limit); }),
                HasSubstr(c.message))
        << c.what;
  }
}

TEST(DrawioHostile, WithinTheBoundsTheyRead) {
  // 198 groups deep: the resistor is the deepest cell allowed.
  const ReadPage chain(Chain(198, "group"));
  EXPECT_EQ(chain["r"].text, "R1 1k");
  // Elements nested far deeper than any cell inside one cell (read through the XML tree).
  std::string deep = Vertex("r", kResistor, 0, 0, 100, 20, "R1 1k");
  deep.insert(deep.rfind("</mxCell>"), Repeat("<a>", 100000) + Repeat("</a>", 100000));
  EXPECT_EQ(ReadPage(Page(deep))["r"].text, "R1 1k");
  // A million placeholder bytes from six levels, ten times each.
  const ReadPage filled(Placeholders(6, 10));
  EXPECT_EQ(filled["u"].text, "R1 " + std::string(1000000, 'x'));
  // Compressed pages that fit the limit together.
  EXPECT_EQ(ReadDrawioText(PackedPages(2, 400 << 10), "t.drawio", 1 << 20).pages.size(), 2u);
}

TEST(DrawioHostile, PlaceholdersFillInPropertyOrder) {
  const auto text = [](const std::string& label, const std::string& attributes) {
    return ReadPage(Page("<UserObject label=\"" + label + "\" placeholders=\"1\" " + attributes +
                         " id=\"u\"><mxCell vertex=\"1\" parent=\"1\"><mxGeometry width=\"10\" "
                         "height=\"10\" as=\"geometry\"/></mxCell></UserObject>"))["u"]
        .text;
  };
  // A value naming a later property gets it; one naming an earlier property keeps the marker.
  EXPECT_EQ(text("%a% %b%", "a=\"[%b%]\" b=\"x\""), "[x] x");
  EXPECT_EQ(text("%b%", "a=\"x\" b=\"[%a%]\""), "[%a%]");
  // A value naming itself is not filled again; unknown names and lone signs stay.
  EXPECT_EQ(text("%a% 50% %c%", "a=\"%a%!\""), "%a%! 50% %c%");
  EXPECT_EQ(text("%%a%%", "a=\"1\""), "%1%");
}

TEST(DrawioHostile, RepeatedPageNamesAreNumberedAsBefore) {
  std::string file = "<mxfile>";
  for (const char* name : {"a", "A", "a (2)", "a", "b", "a (3)", "a"})
    file += std::string("<diagram name=\"") + name +
            "\"><mxGraphModel><root><mxCell id=\"0\"/></root></mxGraphModel></diagram>";
  file += "</mxfile>";
  // Once through the plain scanner, once through the XML tree (a comment turns it off).
  for (const std::string& text : {file, "<!---->" + file}) {
    std::vector<std::string> names;
    for (const PageData& page : ReadDrawioText(text, "t.drawio").pages) names.push_back(page.name);
    EXPECT_THAT(names, ElementsAre("a", "A (2)", "a (2) (2)", "a (3)", "b", "a (3) (2)", "a (4)"));
  }
}

TEST(DrawioHostile, HtmlEntitiesAfterALongRunOfAmpersands) {
  const std::string amps(100000, '&');
  EXPECT_EQ(drawio::PlainFromHtml(amps + "&amp;&lt;&#937;&nbsp;&;"), amps + "&<Ω &;");
}

// The pins of stacked resistors join as every pair of pins would, with a wire for each pin
// instead of one for each pair.
TEST(DrawioHostile, StackedResistorsJoinWithAWireForEachPin) {
  const std::size_t count = 300;
  std::string cells;
  for (std::size_t k = 0; k < count; ++k)
    cells += Vertex("r" + std::to_string(k), kResistor, 100, 100, 100, 20,
                    "R" + std::to_string(k) + " 1k");
  const ReadPage page(Page(cells));
  // Pins joined by the made-up wires: each wire's two connects come one after the other.
  std::map<std::string, std::string> parent;
  const auto root = [&](std::string pin) {
    while (parent.contains(pin) && parent[pin] != pin) pin = parent[pin];
    return pin;
  };
  const std::vector<std::string> made = page.MadeGlue();
  ASSERT_EQ(made.size() % 2, 0u);
  EXPECT_LE(made.size() / 2, 2 * count);
  for (std::size_t k = 0; k < made.size(); k += 2) {
    const std::string a = root(made[k].substr(made[k].find('>') + 1));
    const std::string b = root(made[k + 1].substr(made[k + 1].find('>') + 1));
    parent[a] = b;
  }
  for (const char* pin : {"Connections.X1", "Connections.X2"}) {
    std::set<std::string> roots;
    for (std::size_t k = 0; k < count; ++k) roots.insert(root("r" + std::to_string(k) + "." + pin));
    EXPECT_EQ(roots.size(), 1u) << pin;
  }
  EXPECT_NE(root("r0.Connections.X1"), root("r0.Connections.X2"));
}

// A loose end on the pins of stacked resistors glues to the last of them, as the nearest pin
// asked last always did; stacked junction dots on a wire each join it, with one made-up wire
// each once many share the box.
TEST(DrawioHostile, LooseEndsAndDotsOnStacks) {
  std::string cells;
  for (int k = 0; k < 100; ++k)
    cells += Vertex("r" + std::to_string(k), kResistor, 100, 100, 100, 20, "R1 1k");
  cells +=
      Edge("w", "endArrow=none;", "", "", At("sourcePoint", 100, 110) + At("targetPoint", 0, 300));
  const ReadPage stacked(Page(cells));
  EXPECT_THAT(stacked.Glue(), ::testing::Contains("w.BeginX>r99.Connections.X1"));

  const std::string dot = "ellipse;fillColor=#000000;";
  std::string dots =
      Vertex("r", kResistor, 200, 190, 100, 20, "R1 1k") +
      Edge("v", "endArrow=none;", "r", "", At("sourcePoint", 200, 200) + At("targetPoint", 0, 200));
  for (int k = 0; k < 40; ++k) dots += Vertex("d" + std::to_string(k), dot, 97, 197, 6, 6);
  const ReadPage onWire(Page(dots));
  std::set<std::string> joined;
  for (const std::string& glue : onWire.MadeGlue()) joined.insert(glue.substr(glue.find('>') + 1));
  for (int k = 0; k < 40; ++k)
    EXPECT_TRUE(joined.contains("d" + std::to_string(k) + ".Connections.X1")) << k;
  EXPECT_TRUE(joined.contains("v.PinX"));
  EXPECT_EQ(onWire.MadeGlue().size(), 2u * 40);
}

// Loose wires a thousand billion pixels long, one of them past the clamp, with a short one at a
// resistor: the grid's count of a segment's cells once overflowed and the page was called too
// large to read.
TEST(DrawioHostile, HugeCoordinatesAreReadWithoutOverflow) {
  const auto longWire = [](const std::string& id, double from, double to, double slope) {
    return Edge(id, "endArrow=none;", "", "",
                At("sourcePoint", from, slope * from) + At("targetPoint", to, slope * to));
  };
  const ReadPage page(Page(
      Vertex("r", kResistor, 0, 0, 100, 20, "R1 1k") +
      Edge("w", "endArrow=none;", "", "", At("sourcePoint", 0, 10) + At("targetPoint", -50, 10)) +
      longWire("a", -5e11, 5e11, 1) + longWire("b", -1e15, 1e15, -1)));
  EXPECT_THAT(page.Glue(), ElementsAre("w.BeginX>r.Connections.X1"));
}

}  // namespace
}  // namespace drafton
