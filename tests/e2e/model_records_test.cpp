#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/e2e_support.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"

// The model cards the command line writes for D, Q, M and J records, in a drawing's netlist
// that ngspice then solves.
namespace tw::e2e {
namespace {

const fs::path kForward =
    fs::path(TW_FIXTURES) / "e2e" / "drawio" / "habits" / "diode_forward.drawio";
constexpr std::string_view kUnknownModel = "No model card of its element's kind has the following";

struct Converted {
  std::string netlist;
  std::string errors;
};

// The forward-biased diode drawing with the diode's label replaced by `label`.
Converted ConvertLabelled(const fs::path& folder, const std::string& label) {
  std::string drawing = ReadFile(kForward);
  const std::string cell = R"(<mxCell id="d1" value="")";
  const auto at = drawing.find(cell);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return {};
  drawing.replace(at, cell.size(), R"(<mxCell id="d1" value=")" + label + R"(")");
  const fs::path file = folder / "forward.drawio";
  const fs::path netlist = folder / "forward.net";
  const fs::path errors = folder / "forward.err";
  WriteFile(file, drawing);
  fs::remove(netlist);
  Shell("LC_ALL=C " + Quoted(TW_CLI) + " --prefix N -o " + Quoted(netlist.string()) + " " +
        Quoted(file.string()) + " 2>" + Quoted(errors.string()));
  return {ReadFile(netlist), ReadFile(errors)};
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The anode's node: the first node of the one diode record.
std::string AnodeNode(const std::string& netlist) {
  const auto record = netlist.find("\r\nD_");
  if (record == std::string::npos) return {};
  const auto name = netlist.find_first_not_of(' ', netlist.find(' ', record + 2));
  return netlist.substr(name, netlist.find(' ', name) - name);
}

double OperatingVoltage(const std::string& netlist, const std::string& node) {
  const sim::Results results = sim::Simulate(netlist, sim::ParseAnalysis("op"));
  for (const std::string& line : results.log)
    EXPECT_EQ(line.find("arning"), std::string::npos) << line;
  for (const sim::Reading& reading : sim::OperatingPointOf(results).voltages)
    if (reading.name == node) return reading.value;
  ADD_FAILURE() << "no node " << node << " in\n" << netlist;
  return NAN;
}

// 5 V through 4.3 kOhm gives the diode about 1 mA: a silicon forward drop. A label naming
// no model, or the device table's generic name in any case, writes the generic card
// without a word; a name no card defines writes it too, and says so once, naming the shape.
TEST(ModelRecords, DiodeNetlistCarriesItsCardAndSimulates) {
  ScratchDir folder("model-records");
  const struct {
    std::string label;
    std::string record;  // the diode record's name and model
    std::size_t warnings;
  } cases[] = {
      {"", "D_Diode.3     N2 0 TW_D\r\n", 0},
      {"D1 d", "D_D1          N2 0 TW_D\r\n", 0},
      {"D1 NOSUCH", "D_D1          N2 0 TW_D\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Converted converted = ConvertLabelled(folder.path(), c.label);
    EXPECT_NE(converted.netlist.find(c.record), std::string::npos) << converted.netlist;
    EXPECT_EQ(Count(converted.netlist, ".model TW_D D("), 1) << converted.netlist;
    // The card comes before the first record, as ngspice reads it in any place.
    EXPECT_LT(converted.netlist.find(".model TW_D"), converted.netlist.find("\r\nV_V1"));
    EXPECT_EQ(Count(converted.errors, kUnknownModel), c.warnings) << converted.errors;
    if (c.warnings > 0) {
      EXPECT_NE(converted.errors.find("NOSUCH (TW_D): Shape \"Diode.3\""), std::string::npos)
          << converted.errors;
    }
    const double drop = OperatingVoltage(converted.netlist, AnodeNode(converted.netlist));
    EXPECT_GE(drop, 0.55);
    EXPECT_LE(drop, 0.8);
  }
}

}  // namespace
}  // namespace tw::e2e
