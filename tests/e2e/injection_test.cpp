#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "model/text.h"

// A crafted drawing must not get lines of its own into the netlist: ngspice runs what a
// ".control" block says, "shell" included.
namespace tw::e2e {
namespace {

// JSON string contents (escapes allowed) of the parts a drawing's author controls.
struct Crafted {
  std::string caseName;
  std::string fileName = "drawing.drafton.json";
  std::string documentName;  // none: the name comes from the file name
  std::string resistorText = "R1 1k";
  std::string label = "IN";
  std::string ripple = "0";
  int status;
  std::string messageStart;
};

// 5 V across 1k, the positive side labelled; the source's ripple cell is written as "AC".
std::string Drawing(const Crafted& c) {
  const std::string name = c.documentName.empty() ? "" : "\"name\": \"" + c.documentName + "\", ";
  return R"({"drafton": 1, )" + name + R"("pages": [{"name": "Page-1", "shapes": [
  {"name": "DC source.1", "text": "V1 5", "cells": {"Prop.AC_Ripple.Value": ")" +
         c.ripple + R"("}},
  {"name": "Resistor.2", "text": ")" +
         c.resistorText + R"("},
  {"name": "Ground.3"},
  {"name": "Wire.4", "text": ")" +
         c.label + R"(", "oneD": true},
  {"name": "Wire.5", "oneD": true},
  {"name": "Wire.6", "oneD": true}],
 "connects": [
  {"from": "Wire.4", "fromCell": "BeginX", "to": "DC source.1", "toCell": "Connections.X1"},
  {"from": "Wire.4", "fromCell": "EndX", "to": "Resistor.2", "toCell": "Connections.X1"},
  {"from": "Wire.5", "fromCell": "BeginX", "to": "Resistor.2", "toCell": "Connections.X2"},
  {"from": "Wire.5", "fromCell": "EndX", "to": "Ground.3", "toCell": "Connections.X1"},
  {"from": "Wire.6", "fromCell": "BeginX", "to": "DC source.1", "toCell": "Connections.X2"},
  {"from": "Wire.6", "fromCell": "EndX", "to": "Ground.3", "toCell": "Connections.X1"}]}]})";
}

// Commands that leave a file behind if ngspice ever runs them; the "*" comments out what
// follows on the line. Tabs stand in for blanks where a blank would split the text.
const std::string kBlock = "\\n.control\\nshell touch INJECTED\\n.endc\\n*";
const std::string kTabbedBlock = "\\n.control\\nshell\\ttouch\\tINJECTED\\n.endc\\n*";
const std::string kPrevious = "* previous\r\nV_V1          IN 0 DC 5\r\nR_R1          IN 0 1k\r\n";

TEST(CraftedDrawings, RunNoCommandInNgspice) {
  if (!NgspiceInstalled()) GTEST_SKIP() << "ngspice is not installed (scripts/setup installs it)";
  const Crafted cases[] = {
      // The title line holds the document's name with its control characters as blanks.
      {"document name", "drawing.drafton.json", "Divider" + kBlock, "R1 1k", "IN", "0", 0, ""},
      {"file name", "x\n.control\nshell touch INJECTED\n.endc\n*.drafton.json", "", "R1 1k", "IN",
       "0", 0, ""},
      // Line breaks and tabs are blanks: the text has too many words, the label a blank.
      {"element text", "drawing.drafton.json", "", "R1 1k" + kTabbedBlock, "IN", "0", 1,
       "Error: The following component text contains too many spaces"},
      {"wire label", "drawing.drafton.json", "", "R1 1k", "IN" + kTabbedBlock, "0", 1,
       "Error: The following node name contains an illegal space"},
      // A cell value is not split: its line break is refused before anything is written.
      {"cell value", "drawing.drafton.json", "", "R1 1k", "IN", "0" + kBlock, 1,
       "Error: The following text contains a control character, which the netlist cannot hold"
       "\n\nShape \"DC source.1\": V_V1          IN 0 DC 5 AC 0\\n.control\\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caseName);
    ScratchDir folder("inject");
    const fs::path drawing = folder.path() / c.fileName;
    WriteFile(drawing, Drawing(c));
    const fs::path netlist = folder.path() / "out.net";
    WriteFile(netlist, kPrevious);
    const fs::path errors = folder.path() / "errors.txt";
    const int status = Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " +
                             Quoted(TW_CLI) + " -o " + Quoted(netlist.string()) + " " +
                             Quoted(drawing.string()) + " 2>" + Quoted(errors.string()));
    EXPECT_EQ(status, c.status) << ReadFile(errors);
    EXPECT_EQ(ReadFile(errors).rfind(c.messageStart, 0), 0u) << ReadFile(errors);
    const std::string written = ReadFile(netlist);
    if (c.status != 0) {
      EXPECT_EQ(written, kPrevious);
    }
    // No control character but the CR LF that ends each record.
    std::string text = written;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
      text.erase(at, 2);
    EXPECT_EQ(FirstControlCharacter(text, false), std::nullopt) << written;

    const NgspiceResult result = Simulate(folder.path(), netlist, "op\nprint all\n");
    EXPECT_FALSE(fs::exists(folder.path() / "INJECTED")) << result.output;
    EXPECT_EQ(result.values.count("in"), 1u) << result.output;
  }
}

}  // namespace
}  // namespace tw::e2e
