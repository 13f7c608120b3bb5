#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/results_csv.h"
#include "sim/simulation.h"
#include "sim/svg_plot.h"

namespace tw::sim {
namespace {

// What the SVG document draws, read back from its text.
struct Box {
  double left, right, top, bottom;
  std::string text;
};

struct Drawn {
  double width = 0, height = 0;
  std::vector<Box> ticks;
  std::vector<Box> legend;
  std::vector<std::string> legendColours;
  std::vector<std::vector<std::pair<double, double>>> curves;
  std::vector<Box> frames;
};

// A generous width for a 12-pixel sans-serif character.
constexpr double kCharacterWidth = 7.2;
constexpr double kFontSize = 12;

std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

Box TextBox(double x, double y, const std::string& anchor, const std::string& text) {
  const double width = static_cast<double>(Characters(text)) * kCharacterWidth;
  const double left = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
  return {left, left + width, y - kFontSize * 0.8, y + kFontSize * 0.2, text};
}

Drawn Read(const std::string& svg) {
  Drawn drawn;
  std::smatch m;
  const std::regex size(R"re(<svg[^>]* width="([0-9.]+)" height="([0-9.]+)")re");
  if (std::regex_search(svg, m, size))
    drawn.width = std::stod(m[1]), drawn.height = std::stod(m[2]);
  const std::regex text(
      R"re(<text class="([a-z ]+)" x="([-0-9.]+)" y="([-0-9.]+)"(?: text-anchor="([a-z]+)")?>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    const Box box = TextBox(std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4], (*it)[5]);
    const std::string kind = (*it)[1];
    if (kind.starts_with("tick")) drawn.ticks.push_back(box);
    if (kind.starts_with("legend")) drawn.legend.push_back(box);
  }
  const std::regex swatch(
      R"re(<line x1="[-0-9.]+" y1="[-0-9.]+" x2="[-0-9.]+" y2="[-0-9.]+" stroke="(#[0-9a-f]+)" stroke-width="2"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), swatch); it != std::sregex_iterator();
       ++it)
    drawn.legendColours.push_back((*it)[1]);
  const std::regex frame(
      R"re(<rect class="frame" x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), frame); it != std::sregex_iterator();
       ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    drawn.frames.push_back({x, x + std::stod((*it)[3]), y, y + std::stod((*it)[4]), {}});
  }
  const std::regex curve(R"re(class="curve"[^>]* points="([^"]*)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), curve); it != std::sregex_iterator();
       ++it) {
    std::istringstream points((*it)[1]);
    auto& line = drawn.curves.emplace_back();
    for (std::string point; points >> point;) {
      const auto comma = point.find(',');
      line.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
    }
  }
  return drawn;
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What every plot must hold: tick labels apart from each other, the legend inside the
// canvas in colours of its own, each curve from the frame's left edge to its right one
// (the x axis is the data's range) and inside its frame.
void ExpectSoundGeometry(const Drawn& drawn) {
  ASSERT_FALSE(drawn.ticks.empty());
  for (std::size_t i = 0; i < drawn.ticks.size(); ++i)
    for (std::size_t j = i + 1; j < drawn.ticks.size(); ++j)
      EXPECT_FALSE(Overlap(drawn.ticks[i], drawn.ticks[j]))
          << drawn.ticks[i].text << " and " << drawn.ticks[j].text;
  for (const Box& box : drawn.legend) {
    EXPECT_GE(box.left, 0) << box.text;
    EXPECT_LE(box.right, drawn.width) << box.text;
    EXPECT_GE(box.top, 0) << box.text;
    EXPECT_LE(box.bottom, drawn.height) << box.text;
  }
  EXPECT_EQ(std::set<std::string>(drawn.legendColours.begin(), drawn.legendColours.end()).size(),
            drawn.legendColours.size() / std::max<std::size_t>(drawn.frames.size(), 1));
  ASSERT_FALSE(drawn.frames.empty());
  const std::size_t perFrame = drawn.curves.size() / drawn.frames.size();
  for (std::size_t c = 0; c < drawn.curves.size(); ++c) {
    const Box& frame = drawn.frames[c / perFrame];
    const auto& points = drawn.curves[c];
    ASSERT_FALSE(points.empty());
    const auto [lowest, highest] =
        std::minmax_element(points.begin(), points.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_NEAR(lowest->first, frame.left, 0.01);
    EXPECT_NEAR(highest->first, frame.right, 0.01);
    for (const auto& [x, y] : points) {
      EXPECT_GE(y, frame.top - 0.01);
      EXPECT_LE(y, frame.bottom + 0.01);
    }
  }
}

const std::string kLowPass =
    "* low-pass\nV_V1 IN 0 DC 0 AC 1 PULSE(0 5 0 1n 1n 1m 2m)\n"
    "R_R1 IN OUT 1k\nC_C1 OUT 0 1u\n";

TEST(SvgPlot, EachAnalysisKindKeepsLabelsApartAndTheLegendInside) {
  struct Case {
    std::string netlist;
    std::string analysis;
    std::vector<std::string> probes;
    std::string xTitle;
  };
  const std::string twoSources = "* two\nV_V1 A 0 1\nV_V2 B 0 1\nR_R1 A OUT 1k\nR_R2 OUT B 1k\n";
  const Case cases[] = {
      {kLowPass, "ac dec 20 10 1meg", {"IN", "OUT"}, "frequency (Hz)"},
      {kLowPass, "ac lin 50 1k 100k", {"OUT"}, "frequency (Hz)"},
      {kLowPass, "dc V_V1 0 5 0.1", {"IN", "OUT"}, "V_V1 (V)"},
      {kLowPass, "tran 10u 5m", {"IN", "OUT"}, "time (s)"},
      {twoSources, "dc V_V1 0 5 1 V_V2 0 2 1", {"OUT"}, "V_V1 (V)"},
      {"* r\nI_I1 0 A 1m\nR_R1 A 0 1k\n", "dc R_R1 1k 10k 1k", {"A"}, "R_R1 (\xCE\xA9)"},
      {"* t\nV_V1 A 0 1\nD_D1 A 0 DMOD\n.model DMOD D\n",
       "dc TEMP 0 100 10",
       {"A"},
       "TEMP (\xC2\xB0"
       "C)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.analysis);
    const Analysis analysis = ParseAnalysis(c.analysis);
    const Plot plot =
        PlotOf(Simulate(c.netlist, analysis), c.probes, analysis.arguments.front() == "lin");
    EXPECT_EQ(plot.xTitle, c.xTitle);
    ExpectSoundGeometry(Read(SvgText(plot)));
  }
}

// A ladder of 101 nodes: ten named in colours of their own, the rest counted.
TEST(SvgPlot, ALegendNamesTenCurvesAndCountsTheRest) {
  std::string netlist = "* ladder\nV_V1 N0 0 1\n";
  std::vector<std::string> probes{"N0"};
  for (int i = 1; i <= 100; ++i) {
    netlist += "R_R" + std::to_string(i) + " N" + std::to_string(i - 1) + " N" + std::to_string(i) +
               " 1k\n";
    probes.push_back("N" + std::to_string(i));
  }
  netlist += "R_R0 N100 0 1k\n";
  const Plot plot = PlotOf(Simulate(netlist, ParseAnalysis("dc V_V1 0 1 0.1")), probes, false);
  const std::string svg = SvgText(plot);
  const Drawn drawn = Read(svg);
  ExpectSoundGeometry(drawn);
  EXPECT_EQ(drawn.curves.size(), 101u);
  ASSERT_EQ(drawn.legend.size(), 11u);
  EXPECT_EQ(drawn.legend.back().text, "and 91 more");
  EXPECT_EQ(drawn.legendColours.size(), 10u);
}

// A nested sweep: one curve per outer value, named by it, and its column in the CSV.
TEST(SvgPlot, ANestedSweepIsAFamilyOfCurves) {
  const Results results = Simulate("* two\nV_V1 A 0 1\nV_V2 B 0 1\nR_R1 A OUT 1k\nR_R2 OUT B 1k\n",
                                   ParseAnalysis("dc V_V1 0 5 1 V_V2 0 2 1"));
  ASSERT_TRUE(results.outer.has_value());
  const Plot plot = PlotOf(results, {"OUT"}, false);
  ASSERT_EQ(plot.panels[0].curves.size(), 3u);
  const std::vector<std::string> names{"OUT (V_V2=0 V)", "OUT (V_V2=1 V)", "OUT (V_V2=2 V)"};
  for (std::size_t k = 0; k < 3; ++k) {
    const Curve& curve = plot.panels[0].curves[k];
    EXPECT_EQ(curve.label, names[k]);
    EXPECT_EQ(curve.x, (std::vector<double>{0, 1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < curve.x.size(); ++i)
      EXPECT_NEAR(curve.y[i], (curve.x[i] + static_cast<double>(k)) / 2, 1e-9);
  }
  std::ostringstream csv;
  WriteCsv(results, csv);
  EXPECT_TRUE(csv.str().starts_with("V_V1 [V],V_V2 [V],V(A) [V],V(B) [V],V(OUT) [V]"))
      << csv.str().substr(0, 80);
  EXPECT_NE(csv.str().find("\r\n5,2,"), std::string::npos);
}

// Three RC sections turn the phase past -180 degrees: it goes on down, without a jump.
TEST(SvgPlot, PhaseIsContinuousPastMinusOneEighty) {
  const Results results = Simulate(
      "* three\nV_V1 IN 0 AC 1\nR_R1 IN A 1k\nC_C1 A 0 1u\nR_R2 A B 1k\nC_C2 B 0 1u\n"
      "R_R3 B OUT 1k\nC_C3 OUT 0 1u\n",
      ParseAnalysis("ac dec 20 1 10meg"));
  const Plot plot = PlotOf(results, {"OUT"}, false);
  const std::vector<double>& phase = plot.panels[1].curves[0].y;
  for (std::size_t i = 1; i < phase.size(); ++i) EXPECT_LT(std::abs(phase[i] - phase[i - 1]), 90);
  EXPECT_LT(phase.back(), -260);
  EXPECT_EQ(plot.panels[1].curves[0].y, ContinuousPhase(*results.Find("OUT", Quantity::kVoltage)));
}

}  // namespace
}  // namespace tw::sim
