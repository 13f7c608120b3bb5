#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace tw::e2e {
namespace {

const fs::path kDrawio = fs::path(TW_FIXTURES) / "e2e" / "drawio";

std::string ConvertFile(const fs::path& folder, const fs::path& drawing) {
  const fs::path netlist = folder / "out.net";
  fs::remove(netlist);
  Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " + Quoted(TW_CLI) +
        " --prefix N -o " + Quoted(netlist.string()) + " " + Quoted(drawing.string()) +
        " 2>/dev/null");
  return ReadFile(netlist);
}

// The records after the title and the header's empty lines.
std::string Records(const std::string& netlist) {
  const auto at = netlist.find("\r\n\r\n\r\n");
  return at == std::string::npos ? netlist : netlist.substr(at + 6);
}

// An NPN drawn with the stencil's pin order is written collector, base, emitter; with its
// base unwired, the base gets a node of its own instead of the emitter's node moving into
// its place and the model name into the emitter's.
TEST(Devices, TransistorRecordsKeepEveryTerminalInSpiceOrder) {
  ScratchDir folder("devices-q");
  EXPECT_EQ(Records(ConvertFile(folder.path(), kDrawio / "habits" / "pinorder_q.drawio")),
            "V_V1          N1 0 DC 5\r\n"
            "R_RC          N1 N2 1k\r\n"
            "Q_Q1          N2 N3 0 2N3904\r\n"
            "R_RB          N4 N3 100k\r\n");
  EXPECT_EQ(Records(ConvertFile(folder.path(), kDrawio / "habits" / "pinshift.drawio")),
            "V_V1          N1 0 DC 5\r\n"
            "R_RC          N1 N2 1k\r\n"
            "Q_Q1          N2 NC_Q1_base 0 2N3904\r\n");
}

// A native resistor glued at one end keeps both nodes (a node of its own at the loose
// end, numbered apart from a node already named like it), so its value stays the value.
TEST(Devices, NativeElementGluedAtOneEndKeepsBothNodes) {
  ScratchDir folder("devices-native");
  std::string drawing = ReadFile(ExamplePath("divider"));
  // Wire.9 joins R2's lower end to the ground; without it R2 hangs at one end.
  const std::string glue =
      R"({ "from": "Wire.9", "fromCell": "BeginX", "to": "Resistor.6", "toCell": "Connections.X2" },)";
  const auto at = drawing.find(glue);
  ASSERT_NE(at, std::string::npos);
  drawing.erase(at, glue.size());
  // A wire labelled as the loose end's node would be: the new node takes another name.
  const std::string label = R"("name": "Wire.5", "text": "IN")";
  ASSERT_NE(drawing.find(label), std::string::npos);
  drawing.replace(drawing.find(label), label.size(), R"("name": "Wire.5", "text": "NC_R2_2")");
  const fs::path file = folder.path() / "loose.drafton.json";
  WriteFile(file, drawing);
  const std::string records = Records(ConvertFile(folder.path(), file));
  EXPECT_NE(records.find("R_R2          OUT NC_R2_2_2 2k\r\n"), std::string::npos) << records;
  EXPECT_NE(records.find("R_R1          NC_R2_2 OUT 1k\r\n"), std::string::npos) << records;
}

}  // namespace
}  // namespace tw::e2e
