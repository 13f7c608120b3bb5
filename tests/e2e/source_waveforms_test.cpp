#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/e2e_support.h"
#include "sim/simulation.h"

// A source's terms after its designation, blanks and all, in both drawing formats.
namespace tw::e2e {
namespace {

CliResult ConvertFile(const fs::path& folder, const fs::path& drawing) {
  const fs::path netlist = folder / "out.net";
  const fs::path errors = folder / "out.err";
  CliResult result;
  result.status = Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " +
                        Quoted(TW_CLI) + " --on-warning continue -o " + Quoted(netlist.string()) +
                        " " + Quoted(drawing.string()) + " 2>" + Quoted(errors.string()));
  result.netlist = ReadFile(netlist);
  result.errors = ReadFile(errors);
  return result;
}

// A native drawing of one shape of `kind` labelled `text` between IN and ground, and a
// resistor beside it.
fs::path OneSource(const fs::path& folder, const std::string& kind, const std::string& text) {
  const fs::path path = folder / "source.drafton.json";
  WriteFile(path, R"({"drafton": 1, "name": "Source", "pages": [{"name": "Page-1", "shapes": [
  {"name": ")" + kind +
                      R"(.1", "text": ")" + text + R"(", "connections": [[0.5, 0], [0.5, 1]]},
  {"name": "Resistor.2", "text": "R1 1k", "connections": [[0.5, 0], [0.5, 1]]},
  {"name": "Ground.3", "connections": [[0.5, 0]]},
  {"name": "Wire.4", "text": "IN", "oneD": true}, {"name": "Wire.5", "oneD": true},
  {"name": "Wire.6", "oneD": true}],
 "connects": [
  {"from": "Wire.4", "fromCell": "BeginX", "to": ")" +
                      kind + R"(.1", "toCell": "Connections.X1"},
  {"from": "Wire.4", "fromCell": "EndX", "to": "Resistor.2", "toCell": "Connections.X1"},
  {"from": "Wire.5", "fromCell": "BeginX", "to": ")" +
                      kind + R"(.1", "toCell": "Connections.X2"},
  {"from": "Wire.5", "fromCell": "EndX", "to": "Ground.3", "toCell": "Connections.X1"},
  {"from": "Wire.6", "fromCell": "BeginX", "to": "Resistor.2", "toCell": "Connections.X2"},
  {"from": "Wire.6", "fromCell": "EndX", "to": "Ground.3", "toCell": "Connections.X1"}]}]})");
  return path;
}

// Texts refused before become records written as given; texts accepted before are written
// as they were; blanks in the value of any other kind of part are still refused.
TEST(SourceWaveforms, SourceTermsAreWrittenAsGivenAndNothingElseChanges) {
  struct Case {
    std::string kind;
    std::string text;
    std::string record;  // the element's line; empty: refused with "too many spaces"
  };
  const Case cases[] = {
      {"DC source", "V1 SIN(0 1 1k)", "V_V1          IN 0 SIN(0 1 1k)"},
      {"DC source", "V1 DC 5 AC 1", "V_V1          IN 0 DC 5 AC 1"},
      {"AC source", "V1 PULSE(0 5 0 1n 1n 1m 2m)", "V_V1          IN 0 PULSE(0 5 0 1n 1n 1m 2m)"},
      {"AC source", "V1 AC 1 SIN(0 1 1k)", "V_V1          IN 0 AC 1 SIN(0 1 1k)"},
      {"DC source", "V1 pwl(0,0 1m,5)", "V_V1          IN 0 pwl(0,0 1m,5)"},
      {"DC source", "V1 5", "V_V1          IN 0 DC 5"},
      {"AC source", "V1 1", "V_V1          IN 0 AC 1"},
      {"DC source", "V1 5 volts", ""},
      {"DC source", "V1 SIN(0 1", ""},
      {"Capacitor", "C1 SIN(0 1 1k)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir folder("waveform");
    const CliResult result = ConvertFile(folder.path(), OneSource(folder.path(), c.kind, c.text));
    if (c.record.empty()) {
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.errors.find("too many spaces"), std::string::npos) << result.errors;
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.netlist.find("\r\n" + c.record + "\r\n"), std::string::npos) << result.netlist;
  }
}

// The sine reaches its amplitude in a transient, from either format.
TEST(SourceWaveforms, ASineSourceSimulatesAsASine) {
  ScratchDir folder("sine");
  const fs::path drawings[] = {
      fs::path(TW_FIXTURES) / "simcheck/fixtures/sine_source.drafton.json",
      fs::path(TW_FIXTURES) / "e2e/drawio/waveforms/sine_source.drawio",
  };
  for (const fs::path& drawing : drawings) {
    SCOPED_TRACE(drawing.filename().string());
    const CliResult converted = ConvertFile(folder.path(), drawing);
    ASSERT_EQ(converted.status, 0) << converted.errors;
    EXPECT_NE(converted.netlist.find(" SIN(0 1 1k)\r\n"), std::string::npos) << converted.netlist;
    const sim::Results results =
        sim::Simulate(converted.netlist, sim::ParseAnalysis("tran 10u 2m"));
    const sim::Vector* in = results.Find("IN", sim::Quantity::kVoltage);
    ASSERT_NE(in, nullptr);
    const auto [low, high] = std::minmax_element(in->real.begin(), in->real.end());
    EXPECT_NEAR(*high, 1, 0.01);
    EXPECT_NEAR(*low, -1, 0.01);
  }
}

}  // namespace
}  // namespace tw::e2e
