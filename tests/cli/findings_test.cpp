#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "cli_simulate.h"
#include "drafton/drawio/container.h"
#include "support/scratch_dir.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

// The project's copies of the shared draw.io samples (here) and habit drawings (habits/).
const fs::path kShared = fs::path(TW_FIXTURES) / "e2e" / "drawio";

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

std::string Read(const fs::path& path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

// The netlist without its title line, which names the drawing.
std::string Records(const std::string& netlist) {
  const auto end = netlist.find('\n');
  return end == std::string::npos ? std::string() : netlist.substr(end + 1);
}

class FindingsTest : public ::testing::Test {
 protected:
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tracewright-cli");
    std::istringstream in;
    std::ostringstream out, err;
    CliEnvironment env{in, out, err, false, false, std::string("1710407100")};
    const int status = RunCli(args, env);
    return {status, out.str(), err.str()};
  }
  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }
  static std::string Fixture(const std::string& name) {
    return std::string(TW_FIXTURES) + "/cli/fixtures/" + name;
  }

  testing::ScratchDir scratch_{"findings"};
};

// Every cell of every page, decoded, as one line each: its element, attributes and
// children, in file order; the layer's cells apart.
struct Decoded {
  std::vector<std::string> drawing;
  std::vector<std::string> layer;
  int layers = 0;
};

void Describe(const pugi::xml_node& node, std::string& into) {
  into += std::string("<") + node.name();
  for (const pugi::xml_attribute& a : node.attributes())
    into += std::string(" ") + a.name() + "=" + a.value();
  into += ">";
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_element) Describe(child, into);
}

Decoded Decode(const std::string& bytes) {
  Decoded decoded;
  const drafton::drawio::Pages pages = drafton::drawio::ReadPages(bytes, "drawing");
  for (const drafton::drawio::RawPage& page : pages.pages) {
    decoded.drawing.push_back("page " + page.name);
    std::string layerId;
    for (const pugi::xml_node& cell : page.model.child("root").children()) {
      std::string line;
      Describe(cell, line);
      const bool isLayer = !cell.attribute("tracewrightLayer").empty();
      if (isLayer) {
        ++decoded.layers;
        layerId = cell.attribute("id").value();
      }
      const pugi::xml_node inner = cell.child("mxCell") ? cell.child("mxCell") : cell;
      const bool inLayer = !layerId.empty() && layerId == inner.attribute("parent").value();
      (isLayer || inLayer ? decoded.layer : decoded.drawing).push_back(line);
    }
  }
  return decoded;
}

std::vector<fs::path> SharedDrawings() {
  std::vector<fs::path> paths;
  for (const fs::path& folder : {kShared, kShared / "habits"})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".drawio" || entry.path().extension() == ".xml")
        paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Annotating twice keeps every page and cell, adds one layer (replaced the second time, not
// doubled), and the copies convert to the netlist of the original.
TEST_F(FindingsTest, AnnotatedCopiesKeepTheDrawingAndItsNetlist) {
  const auto drawings = SharedDrawings();
  ASSERT_GE(drawings.size(), 15u);  // the five samples, their neighbour and the habits
  for (const fs::path& drawing : drawings) {
    SCOPED_TRACE(drawing.filename().string());
    for (const char* file : {"plain.net", "once.net", "twice.net", "once.drawio", "twice.drawio"})
      fs::remove(Path(file));
    const CliResult plain = Run({drawing.string(), "-o", Path("plain.net")});
    const CliResult once = Run({drawing.string(), "-o", Path("once.net"), "--annotate",
                                Path("once.drawio"), "--simulate", "op"});
    ASSERT_NE(plain.status, kExitUsage) << plain.err;
    // Some samples do not simulate (parts without models), and the resistor networks have no
    // ground, which the simulation asks about; their copies are written all the same.
    const bool simulationAsked = once.status == kExitWarned && plain.status == kExitWritten &&
                                 once.err.find("has no ground") != std::string::npos;
    EXPECT_EQ(once.status == kExitSimulationFailed || simulationAsked ? plain.status : once.status,
              plain.status)
        << once.err;
    if (plain.status == kExitStopped) {
      EXPECT_FALSE(fs::exists(Path("once.drawio")));
      continue;
    }
    const CliResult twice =
        Run({Path("once.drawio"), "-o", Path("twice.net"), "--annotate", Path("twice.drawio")});
    EXPECT_EQ(twice.status, plain.status) << twice.err;
    EXPECT_EQ(Records(Read(Path("once.net"))), Records(Read(Path("plain.net"))));
    EXPECT_EQ(Records(Read(Path("twice.net"))), Records(Read(Path("plain.net"))));

    const Decoded input = Decode(Read(drawing));
    const Decoded first = Decode(Read(Path("once.drawio")));
    const Decoded second = Decode(Read(Path("twice.drawio")));
    EXPECT_EQ(input.layers, 0);
    EXPECT_EQ(first.layers, 1);
    EXPECT_EQ(second.layers, 1);
    EXPECT_EQ(first.drawing, input.drawing);
    EXPECT_EQ(second.drawing, input.drawing);
    EXPECT_FALSE(first.layer.empty());
  }
}

// A compressed page stays compressed, and its annotation is inside it.
TEST_F(FindingsTest, ACompressedPageStaysCompressed) {
  const fs::path drawing = kShared / "jgraph__drawio-diagrams__electrical_1.xml";
  const std::string input = Read(drawing);
  ASSERT_EQ(input.find("<mxGraphModel"), std::string::npos) << "the sample is compressed";
  ASSERT_EQ(Run({drawing.string(), "-o", Path("c.net"), "--annotate", Path("c.drawio")}).status,
            kExitWarned);
  const std::string copy = Read(Path("c.drawio"));
  EXPECT_EQ(copy.find("<mxGraphModel"), std::string::npos);
  EXPECT_EQ(copy.find("tracewrightLayer"), std::string::npos);
  EXPECT_EQ(Decode(copy).layers, 1);
}

// The layer's texts are plain text cells, escaped; voltages stand beside the wires.
TEST_F(FindingsTest, TheLayerNamesNetsWithTheirVoltages) {
  ASSERT_EQ(Run({Fixture("checked_divider.drawio"), "-o", Path("d.net"), "--simulate", "op",
                 "--annotate", Path("d.drawio")})
                .status,
            kExitWarned);
  const Decoded copy = Decode(Read(Path("d.drawio")));
  std::string layer;
  for (const std::string& line : copy.layer) layer += line + "\n";
  EXPECT_NE(layer.find("value=OUT = 3.333 V"), std::string::npos) << layer;
  EXPECT_NE(layer.find("value=IN = 5.000 V"), std::string::npos) << layer;
  EXPECT_NE(layer.find("value=I(R1) = 1.667 mA"), std::string::npos) << layer;
  // The unglued resistor, outlined with the warning as its tooltip.
  EXPECT_NE(layer.find("tooltip=Shapes not glued correctly:"), std::string::npos) << layer;
  for (const std::string& line : copy.layer)
    if (line.find("style=") != std::string::npos) {
      EXPECT_NE(line.find("html=0"), std::string::npos) << line;
    }
}

TEST_F(FindingsTest, EachExitStatusFromASmallDrawing) {
  std::ofstream(Path("bad.txt")) << "Q_Q9 IN 0 OUT NOSUCH\n";
  const std::string clean = Fixture("divider.drawio");
  const std::string checked = Fixture("checked_divider.drawio");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{clean}, kExitWritten},
      {{checked, "--on-warning", "stop"}, kExitStopped},
      {{Path("missing.drawio")}, kExitUsage},
      {{clean, "--simulate", "op", "--header", Path("bad.txt")}, kExitSimulationFailed},
      {{checked}, kExitWarned},
      {{checked, "--check"}, kExitCheckFailed},
      {{clean, "--annotate", clean}, kExitUsage},  // the copy would replace the drawing
      {{clean, "--annotate", Path("x.drawio.svg")}, kExitUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    auto args = c.args;
    args.insert(args.end(), {"-o", Path("out.net")});
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.err;
  }
}

// The table on standard output, and the JUnit file as CI systems read it.
TEST_F(FindingsTest, ChecksPrintATableAndWriteJunit) {
  const CliResult result = Run({Fixture("checked_divider.drawio"), "-o", Path("d.net"), "--check",
                                "--junit", Path("junit.xml")});
  EXPECT_EQ(result.status, kExitCheckFailed) << result.err;
  EXPECT_EQ(result.out,
            "Drawing check              Value     Limit                 Result\n"
            "check V(OUT) = 3.3 V \xC2\xB1 2%  3.333 V   = 3.300 V \xC2\xB1 66.00 mV  pass\n"
            "check I(R1) < 1 mA         1.667 mA  < 1.000 mA            FAIL\n");
  pugi::xml_document junit;
  ASSERT_TRUE(junit.load_file(Path("junit.xml").c_str()));
  const pugi::xml_node suites = junit.child("testsuites");
  EXPECT_EQ(suites.attribute("tests").as_int(), 3);
  EXPECT_EQ(suites.attribute("failures").as_int(), 2);
  std::vector<std::string> seen;
  for (const pugi::xml_node& suite : suites.children("testsuite")) {
    int cases = 0, failures = 0;
    for (const pugi::xml_node& test : suite.children("testcase")) {
      ++cases;
      failures += static_cast<bool>(test.child("failure"));
      seen.push_back(std::string(suite.attribute("name").value()) + ": " +
                     test.attribute("name").value() + (test.child("failure") ? " FAILED" : ""));
    }
    EXPECT_EQ(suite.attribute("tests").as_int(), cases);
    EXPECT_EQ(suite.attribute("failures").as_int(), failures);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "drawing checks: check V(OUT) = 3.3 V \xC2\xB1 2%",
                      "drawing checks: check I(R1) < 1 mA FAILED",
                      "warnings: Shapes not glued correctly: FAILED",
                  }));
}

// The drawing inside an image, with its text XML-escaped (SVG) or URL-encoded (PNG).
std::string AsSvg(const std::string& drawing) {
  pugi::xml_document svg;
  svg.append_child("svg").append_attribute("content") = drawing.c_str();
  std::ostringstream out;
  svg.save(out);
  return out.str();
}

std::string AsPng(const std::string& drawing) {
  std::string data = "mxfile";
  data += '\0';
  data += drafton::drawio::PercentEncode(drawing);
  const auto chunk = [](const std::string& type, const std::string& body) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>((body.size() >> shift) & 0xFF);
    return bytes + type + body + std::string(4, '\0');  // the reader does not check CRCs
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("tEXt", data) + chunk("IEND", "");
}

// A drawing inside an SVG or a PNG is annotated as the drawing itself, and the copy is a
// .drawio file that converts as the image does; in place, only a .drawio file is rewritten.
TEST_F(FindingsTest, ImagesGiveDrawioCopiesAndInPlaceRewritesOnlyDrawioFiles) {
  const std::string drawing = Read(Fixture("divider.drawio"));
  std::ofstream(Path("d.drawio.svg"), std::ios::binary) << AsSvg(drawing);
  std::ofstream(Path("d.drawio.png"), std::ios::binary) << AsPng(drawing);
  ASSERT_EQ(Run({Fixture("divider.drawio"), "-o", Path("plain.net")}).status, kExitWritten);
  for (const char* image : {"d.drawio.svg", "d.drawio.png"}) {
    SCOPED_TRACE(image);
    const CliResult run =
        Run({Path(image), "-o", Path("image.net"), "--annotate", Path("copy.drawio")});
    ASSERT_EQ(run.status, kExitWritten) << run.err;
    const std::string copy = Read(Path("copy.drawio"));
    EXPECT_TRUE(copy.starts_with("<mxfile")) << copy.substr(0, 40);
    EXPECT_EQ(Decode(copy).drawing, Decode(drawing).drawing);
    EXPECT_EQ(Decode(copy).layers, 1);
    EXPECT_EQ(Run({Path("copy.drawio"), "-o", Path("copy.net")}).status, kExitWritten);
    EXPECT_EQ(Records(Read(Path("copy.net"))), Records(Read(Path("plain.net"))));
    EXPECT_EQ(Run({Path(image), "-o", Path("image.net"), "--annotate-in-place"}).status,
              kExitUsage);
  }
  EXPECT_EQ(Run({std::string(TW_FIXTURES) + "/cli/fixtures/labels.drafton.json", "-o",
                 Path("n.net"), "--annotate", Path("n.drawio")})
                .status,
            kExitUsage);

  fs::copy_file(Fixture("divider.drawio"), Path("own.drawio"));
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(Run({Path("own.drawio"), "-o", Path("own.net"), "--annotate-in-place"}).status,
              kExitWritten);
  EXPECT_EQ(Decode(Read(Path("own.drawio"))).layers, 1);
  EXPECT_EQ(Decode(Read(Path("own.drawio"))).drawing, Decode(drawing).drawing);
}

}  // namespace
}  // namespace tw::cli
