#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "cli_services.h"
#include "run/string_table.h"
#include "support/locales.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  CliResult Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "tracewright-cli");
    std::istringstream in(input);
    std::ostringstream out, err;
    CliEnvironment env{in, out, err, false, false, epoch_};
    env.beforeReading = [this](std::uintmax_t bytes) { sizesBeforeReading_.push_back(bytes); };
    const int status = RunCli(args, env);
    return {status, out.str(), err.str()};
  }

  static std::string Fixture(const std::string& name) {
    return std::string(TW_FIXTURES) + "/cli/fixtures/" + name;
  }
  std::string Output() const { return (dir_ / "out.net").string(); }
  std::string ReadOutput() const {
    std::stringstream content;
    content << std::ifstream(Output(), std::ios::binary).rdbuf();
    return content.str();
  }

  testing::ScratchDir scratch_{"cli"};
  const fs::path& dir_ = scratch_.path();
  std::optional<std::string> epoch_ = "1710407100";  // 2024-03-14 09:05:00 UTC
  std::vector<std::uintmax_t> sizesBeforeReading_;
};

// The program sets its allocator up from the size it is told; a drawing that cannot be
// sized (missing) is not told of, and the run reports it as before.
TEST_F(CliTest, TheDrawingsSizeIsToldBeforeItIsRead) {
  const std::string drawing = Fixture("labels.drafton.json");
  EXPECT_EQ(Run({drawing, "-o", Output()}).status, kExitWarned);  // a repeated label
  EXPECT_EQ(sizesBeforeReading_, std::vector<std::uintmax_t>{fs::file_size(drawing)});
  sizesBeforeReading_.clear();
  EXPECT_EQ(Run({Fixture("missing.drafton.json"), "-o", Output()}).status, kExitUsage);
  EXPECT_TRUE(sizesBeforeReading_.empty());
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string errStart;
  };
  const Case cases[] = {
      {{}, "tracewright-cli: DRAWING is required"},
      {{Fixture("labels.drafton.json"), "--on-warning", "maybe"}, "tracewright-cli: --on-warning"},
      {{Fixture("labels.drafton.json"), "--bogus"}, "tracewright-cli: The following argument"},
      {{Fixture("labels.drafton.json"), "--page", "Nowhere"},
       "tracewright-cli: " + Fixture("labels.drafton.json") + ": no page named \"Nowhere\""},
      {{Fixture("labels.drafton.json"), "--select", "Wire.4", "--select", "Wire.99"},
       "tracewright-cli: " + Fixture("labels.drafton.json") +
           ": no top-level shape named \"Wire.99\" on the page"},
      {{Fixture("missing.drafton.json")}, "tracewright-cli: "},
      // What the user typed comes back escaped, like every text on the terminal.
      {{Fixture("labels.drafton.json"), "--page", "\x1B]0;x\x07"},
       "tracewright-cli: " + Fixture("labels.drafton.json") + ": no page named \"\\x1B]0;x\\x07\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errStart);
    auto args = c.args;
    args.insert(args.end(), {"-o", Output()});
    const auto result = Run(args);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart) << result.err;
    EXPECT_FALSE(fs::exists(Output()));
  }
}

// Only -v says where the netlist went, as an absolute path; a stopped run says nothing of it.
TEST_F(CliTest, VerboseSaysWhereTheNetlistWasWritten) {
  const std::string divider = std::string(TW_EXAMPLES) + "/divider.drafton.json";
  const auto quiet = Run({divider, "-o", Output()});
  EXPECT_EQ(quiet.status, kExitWritten);
  EXPECT_EQ(quiet.err, "");
  for (const char* flag : {"-v", "--verbose"}) {
    const auto loud = Run({divider, "-o", Output(), flag});
    EXPECT_EQ(loud.status, kExitWritten) << flag;
    EXPECT_EQ(loud.out, "");
    EXPECT_EQ(loud.err, "tracewright-cli: The netlist was written to " +
                            fs::absolute(Output()).lexically_normal().string() + "\n");
  }
  const auto stopped =
      Run({divider, "-o", Output(), "-v", "--header", (dir_ / "no-such-header.txt").string()});
  EXPECT_EQ(stopped.status, kExitStopped);
  EXPECT_EQ(stopped.err.find("written to"), std::string::npos) << stopped.err;
}

// Libraries are included after the header, by absolute path and in the order given; one
// with a .control section stops the run before a netlist is written.
TEST_F(CliTest, LibrariesAreIncludedAfterTheHeaderOrStopTheRun) {
  const std::string divider = std::string(TW_EXAMPLES) + "/divider.drafton.json";
  testing::WriteFile(dir_ / "header.txt", "* my header");
  testing::WriteFile(dir_ / "my parts.lib", ".model D1N914 D\n");
  testing::WriteFile(dir_ / "more.lib", ".subckt AMP 1 2 3\n.ends\n");
  testing::WriteFile(dir_ / "commands.lib", ".model A D\n.control\nshell true\n.endc\n");
  const fs::path absolute = fs::absolute(dir_).lexically_normal();
  const auto written =
      Run({divider, "-o", Output(), "--header", (dir_ / "header.txt").string(), "--library",
           (dir_ / "my parts.lib").string(), "--library", (dir_ / "more.lib").string()});
  EXPECT_EQ(written.status, kExitWritten);
  EXPECT_EQ(written.err, "");
  EXPECT_NE(
      ReadOutput().find("\r\n* my header\r\n.include \"" + (absolute / "my parts.lib").string() +
                        "\"\r\n.include \"" + (absolute / "more.lib").string() + "\"\r\n\r\nV_V1 "),
      std::string::npos)
      << ReadOutput();

  fs::remove(Output());
  const auto stopped =
      Run({divider, "-o", Output(), "--library", (dir_ / "commands.lib").string()});
  EXPECT_EQ(stopped.status, kExitStopped);
  EXPECT_EQ(stopped.err, "Error: " + StringTable().Get(text_id::kLibraryControl) + "\n\n" +
                             (absolute / "commands.lib").string() + ":2: .control\n");
  EXPECT_FALSE(fs::exists(Output()));

  const auto missing = Run({divider, "--library"});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_EQ(missing.err.rfind("tracewright-cli: --library: 1 required FILE missing\n", 0), 0u)
      << missing.err;
}

// The title's date has four-digit years: a later moment would be written wrapped.
TEST_F(CliTest, BadSourceDateEpochIsAUsageError) {
  const std::string notANumber =
      "tracewright-cli: SOURCE_DATE_EPOCH is not a whole number of seconds\n";
  const std::string tooLate =
      "tracewright-cli: SOURCE_DATE_EPOCH is after 9999-12-31 23:59:59 UTC (253402300799)\n";
  const std::pair<const char*, std::string> cases[] = {
      {"yesterday", notANumber},
      {"12.5", notANumber},
      {"", notANumber},
      {"253402300800", tooLate},
      {"67767976233316800", tooLate},
      {"99999999999999999999999", tooLate},
  };
  for (const auto& [value, err] : cases) {
    SCOPED_TRACE(value);
    epoch_ = value;
    const auto result = Run({Fixture("labels.drafton.json"), "-o", Output()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, err);
  }
  epoch_ = "253402300799";
  const testing::ScopedLcAll plain("C");
  ASSERT_EQ(Run({Fixture("labels.drafton.json"), "--no-error-checking", "-o", Output()}).status,
            kExitWritten);
  EXPECT_EQ(
      ReadOutput().rfind("** Netlist from Drafton Diagram <Labels> 12/31/99 23:59:59 **\r\n", 0),
      0u);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  const auto help = Run({"--help"});
  EXPECT_EQ(help.status, kExitWritten);
  EXPECT_NE(help.out.find("--on-warning"), std::string::npos);
  EXPECT_NE(help.out.find("--library FILE"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  const auto version = Run({"--version"});
  EXPECT_EQ(version.status, kExitWritten);
  EXPECT_EQ(version.out.rfind("tracewright-cli ", 0), 0u);
}

TEST(CliDefaultOutput, ReplacesTheExtensionsInTheCurrentDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"examples/divider.drafton.json", "divider.net"},
      {"/tmp/a/rc.json", "rc.net"},
      {"circuit", "circuit.net"},
      {"my.circuit.drafton.json", "my.circuit.net"},
      {"draw/circuit.drawio", "circuit.net"},
      {"circuit.drawio.svg", "circuit.net"},
      {"circuit.drawio.png", "circuit.net"},
      {"my.circuit.drawio.xml", "my.circuit.net"},
      {"circuit.svg", "circuit.net"},
  };
  for (const auto& [drawing, output] : cases) EXPECT_EQ(DefaultOutputPath(drawing), output);
}

}  // namespace
}  // namespace tw::cli

namespace tw::cli {
namespace {

// The element records of a netlist: everything after the title and header lines.
std::string Records(const std::string& netlist) {
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) {
    at = netlist.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  return at == std::string::npos ? std::string() : netlist.substr(at);
}

const char* const kLabelWarning =
    "Tracewright: The following node label appears more than once: IN\n"
    "Number of wires that carry it: 2\n";
const char* const kContinuing = "Continuing, as --on-warning continue says.\n";
const char* const kStopped = "Stopped, as --on-warning stop says.\n";

TEST_F(CliTest, ConvertsSilentlyAndAnswersWarningsByPolicy) {
  struct Case {
    std::vector<std::string> options;
    std::string input;
    int status;
    std::string err;
  };
  const Case cases[] = {
      // not a terminal: continue
      {{}, "", kExitWarned, std::string(kLabelWarning) + kContinuing},
      {{"--on-warning", "continue"}, "", kExitWarned, std::string(kLabelWarning) + kContinuing},
      {{"--on-warning", "stop"}, "", kExitStopped, std::string(kLabelWarning) + kStopped},
      {{"--on-warning", "ask"},
       "maybe\nc\n",
       kExitStopped,
       std::string(kLabelWarning) + "[O]K or [C]ancel? [O]K or [C]ancel? "},
      {{"--on-warning", "ask"},
       "ok\n",
       kExitWarned,
       std::string(kLabelWarning) + "[O]K or [C]ancel? "},
      {{"--on-warning", "ask"},
       "",
       kExitStopped,  // no answer at all: do not go on
       std::string(kLabelWarning) + "[O]K or [C]ancel? "},
      {{"--no-error-checking", "--on-warning", "stop"}, "", kExitWritten, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " input " + c.input);
    fs::remove(Output());
    auto args = c.options;
    args.insert(args.end(), {Fixture("labels.drafton.json"), "-o", Output()});
    const auto result = Run(args, c.input);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    if (c.status != kExitStopped) {
      // Both wires labelled IN name their nodes IN; the ground's node takes the label too.
      EXPECT_EQ(Records(ReadOutput()),
                "V_V1          IN IN DC 5\r\n"
                "R_R1          IN IN 1k\r\n");
    } else {
      EXPECT_FALSE(fs::exists(Output()));
    }
  }
}

// An unlabelled resistor, which has no value, is asked about under its name; going on writes the
// netlist that a run without error checking writes, and stopping writes none.
TEST_F(CliTest, AResistorWithoutValueIsAskedAbout) {
  const std::string drawing = Fixture("missing_value.drafton.json");
  ASSERT_EQ(Run({drawing, "--no-error-checking", "-o", Output()}).status, kExitWritten);
  const std::string unchecked = ReadOutput();
  const std::string question =
      "Tracewright: The highlighted elements are of a kind that needs a value, and their labels "
      "give none; their netlist lines are written without one:\n"
      "Resistor.2\n";

  fs::remove(Output());
  const auto goesOn = Run({drawing, "-o", Output()});
  EXPECT_EQ(goesOn.status, kExitWarned);
  EXPECT_EQ(goesOn.err, question + kContinuing);
  EXPECT_EQ(ReadOutput(), unchecked);

  fs::remove(Output());
  const auto stopped = Run({drawing, "--on-warning", "stop", "-o", Output()});
  EXPECT_EQ(stopped.status, kExitStopped);
  EXPECT_EQ(stopped.err, question + kStopped);
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(CliTest, StoppedRunExitsWithOneAndKeepsThePreviousNetlist) {
  std::ofstream(Output(), std::ios::binary) << "previous\r\n";
  const auto result = Run({Fixture("labels.drafton.json"), "-o", Output(), "--select", "Resistor.2",
                           "--select", "Wire.4"});
  EXPECT_EQ(result.status, kExitStopped);
  EXPECT_EQ(result.err, "Error: The following node is not connected\n\nWire.5\n");
  EXPECT_EQ(ReadOutput(), "previous\r\n");
}

TEST_F(CliTest, PageOptionPicksThePageAndSelectsAllOfIt) {
  const auto result = Run({Fixture("labels.drafton.json"), "-o", Output(), "--page", "notes"});
  // The page's two shapes have no glue: they stay selected and the run is told so, and
  // then asked about a netlist without elements.
  EXPECT_EQ(result.status, kExitWarned);
  EXPECT_EQ(result.err,
            "Tracewright: Shapes not glued correctly:\n"
            "  Resistor.1: R9 1\n"
            "  Sheet.2: notes\n"
            "Continuing, as --on-warning continue says.\n"
            "Tracewright: There is no element to write: the netlist would hold only its title and "
            "header.\n"
            "Continuing, as --on-warning continue says.\n");
  EXPECT_EQ(Records(ReadOutput()), "");
}

// The dialogs point at shapes by highlighting them in the viewer; the terminal lists them
// (name, and text if any) under the message, with nothing of a drawing's text able to
// steer the terminal.
TEST_F(CliTest, MessagesListTheShapesTheRunHighlights) {
  struct Case {
    std::string page;
    std::vector<std::string> select;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"Glue",
       {},
       kExitWarned,
       "Tracewright: Shapes not glued correctly:\n"
       "  Note\\x1B[2J.4: see\\nme\n"
       "  Sheet.5\n"
       "Continuing, as --on-warning continue says.\n"
       // A message that names its shapes itself lists none of them again.
       "Tracewright: The highlighted wires reach a single element terminal and carry no label:\n"
       "Wire.2\nWire.3\nContinuing, as --on-warning continue says.\n"},
      // The member is highlighted before the message that speaks of it shows.
      {"Member",
       {"Junction.1", "Wire.2"},
       kExitStopped,
       "Error: Shapes not glued correctly:\n\nWire.3\n"
       "  Wire.3: OUT\n"},
      // An error that highlights nothing lists nothing; the names it gives are escaped.
      {"Twice",
       {},
       kExitStopped,
       "Error: The following component designation appears twice\n\nR1\n"
       "Shape \"Resistor.1\"\nShape \"Resistor\\x1B]0;owned\\x07.2\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    std::vector<std::string> args = {Fixture("highlight.drafton.json"), "-o", Output(), "--page",
                                     c.page};
    for (const auto& name : c.select) args.insert(args.end(), {"--select", name});
    const auto result = Run(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CliTest, DrawioSymbolsInsideGroupsConvertUnderErrorChecking) {
  // Each symbol sits in a group with its label text; the members, not the groups, are
  // selected, so the check of what was collected must find shapes below the top level.
  const auto result = Run({Fixture("grouped.drawio"), "-o", Output(), "--prefix", "N"});
  EXPECT_EQ(result.status, kExitWritten);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Records(ReadOutput()),
            "V_V1          N2 OUT 5\r\n"
            "R_R1          N2 OUT 1k\r\n");
}

TEST(CliPromptLines, BreaksLinesAndShowsEveryOtherControlCharacter) {
  EXPECT_EQ(PromptLines("Error\r\rR1\nShape \"A\x1B[2J\tB\x7F\xC2\x9B\xE2\x80\xA8\"\xFF"),
            "Error\n\nR1\nShape \"A\\x1B[2J\\tB\\x7F\\u009B\\u2028\"\\xFF");
}

TEST(CliPromptLines, CutsALongPromptBetweenCharacters) {
  const std::string cut(kMaxPromptShown - 1, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"R1 40 \xCE\xA9", "R1 40 \xCE\xA9"},
      {std::string(kMaxPromptShown + 10, 'x'),
       std::string(kMaxPromptShown, 'x') + "\n... (10 more bytes not shown)"},
      // The cut does not split the two bytes of the omega.
      {cut + "\xCE\xA9tail", cut + "\n... (6 more bytes not shown)"},
  };
  for (const auto& [prompt, shown] : cases) EXPECT_EQ(PromptLines(prompt), shown);
}

TEST(TerminalProgressTest, RewritesThePercentageInPlaceOnlyOnATerminal) {
  std::ostringstream shown;
  TerminalProgress terminal(shown, true);
  terminal.SetLabel(" 5 %");
  terminal.SetLabel(" 100 %");
  terminal.SetLabel(" 80 %");
  terminal.Unload();
  EXPECT_EQ(shown.str(), "\r 5 %\r 100 %\r 80 % \r      \r");

  std::ostringstream piped;
  TerminalProgress pipe(piped, false);
  pipe.SetLabel(" 5 %");
  pipe.Unload();
  EXPECT_EQ(piped.str(), "");
}

}  // namespace
}  // namespace tw::cli
