#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace tw::e2e {
namespace {

fs::path GoldenPath(const std::string& example) {
  return fs::path(TW_FIXTURES) / "e2e" / "golden" / (example + ".net");
}

// Every example converts with the default settings to its golden netlist, byte for byte.
TEST(ExampleNetlists, MatchTheirGoldenFiles) {
  ScratchDir folder("golden");
  for (const char* example : {"divider", "rc_lowpass", "potentiometer", "junctions", "grouped"}) {
    const CliResult result = Convert(folder.path(), example);
    EXPECT_EQ(result.status, 0) << example << ": " << result.errors;
    EXPECT_EQ(result.errors, "") << example;
    ASSERT_TRUE(fs::exists(GoldenPath(example))) << example;
    EXPECT_EQ(result.netlist, ReadFile(GoldenPath(example))) << example;
  }
}

// The header goes between the title and the elements.
TEST(ExampleNetlists, CopyTheHeaderFileButNeverReplaceIt) {
  ScratchDir folder("header");
  const std::string golden = ReadFile(GoldenPath("divider"));
  const std::size_t titleEnd = golden.find("\r\n\r\n") + 4;

  const fs::path header = folder.path() / "models.cir";
  WriteFile(header, "* models\n.options temp=25\n");
  CliResult result = Convert(folder.path(), "divider", {"--header", header.string()});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.netlist,
            golden.substr(0, titleEnd) + "* models\n.options temp=25\n" + golden.substr(titleEnd));

  // The header named as the output too is refused, naming both, and stays as it was.
  const fs::path itself = folder.path() / "divider.net";
  WriteFile(itself, "* mine\n");
  result = Convert(folder.path(), "divider", {"--header", itself.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("The output file would replace the header file:\n\n" +
                               itself.string() + "\n" + itself.string()),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadFile(itself), "* mine\n");
}

// A run that stops (here: a resistor selected without its wires) keeps the netlist of
// the run before.
TEST(ExampleNetlists, AStoppedRunLeavesThePreviousNetlist) {
  ScratchDir folder("stopped");
  const fs::path netlist = folder.path() / "junctions.net";
  WriteFile(netlist, "previous\r\n");
  const CliResult result = Convert(folder.path(), "junctions", {"--select", "Resistor.3"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors, "");
  EXPECT_EQ(ReadFile(netlist), "previous\r\n");
}

}  // namespace
}  // namespace tw::e2e
