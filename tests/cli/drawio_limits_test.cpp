#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

// Huge draw.io drawings through the whole command line, in a child process under an
// address-space limit: each converts or fails with a clear message, never a crash, and
// within memory that a small multiple of the file's size bounds.
namespace tw::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool exited = false;  // false: ended by a signal (a crash, an abort)
  int status = -1;
  std::string err;
  long peakKiB = 0;  // the most memory the run held (resident set)
};

// Runs the command line with `args` under a limit of `limitBytes` of address space.
Outcome RunUnderLimit(const std::vector<std::string>& args, rlim_t limitBytes,
                      const fs::path& errFile) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{limitBytes, limitBytes};
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (setrlimit(RLIMIT_AS, &limit) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(120);
    std::vector<char*> argv{const_cast<char*>(TW_CLI)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TW_CLI, argv.data());
    _exit(121);
  }
  Outcome outcome;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return outcome;
  outcome.peakKiB = usage.ru_maxrss;
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  std::stringstream text;
  text << std::ifstream(errFile).rdbuf();
  outcome.err = text.str();
  return outcome;
}

const char* const kHead =
    "<mxfile><diagram name=\"P\" id=\"p\"><mxGraphModel><root><mxCell id=\"0\"/>"
    "<mxCell id=\"1\" parent=\"0\"/>\n";
const char* const kTail = "</root></mxGraphModel></diagram></mxfile>\n";

// A resistor wired to itself whose label is "R1 " and `value`.
void WriteHugeLabel(const fs::path& path, const std::string& value, const char* style = "") {
  std::ofstream out(path, std::ios::binary);
  out << kHead << "<mxCell id=\"r\" value=\"R1 " << value
      << "\" style=\"shape=mxgraph.electrical.resistors.resistor_1;" << style
      << "\" vertex=\"1\" "
         "parent=\"1\"><mxGeometry width=\"100\" height=\"20\" as=\"geometry\"/></mxCell>\n"
         "<mxCell id=\"w\" style=\"endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;\" "
         "edge=\"1\" parent=\"1\" source=\"r\" target=\"r\"><mxGeometry relative=\"1\" "
         "as=\"geometry\"/></mxCell>\n"
      << kTail;
}

// `count` plain boxes in rows of a thousand.
void WriteManyCells(const fs::path& path, int count) {
  std::ofstream out(path, std::ios::binary);
  out << kHead;
  for (int i = 0; i < count; ++i) {
    out << "<mxCell id=\"c" << i << "\" value=\"\" style=\"rounded=0;\" vertex=\"1\" parent=\"1\">"
        << "<mxGeometry x=\"" << i % 1000 * 20 << "\" y=\"" << i / 1000 * 20
        << "\" width=\"10\" height=\"10\" as=\"geometry\"/></mxCell>\n";
  }
  out << kTail;
}

constexpr rlim_t kMiB = rlim_t{1} << 20;

class DrawioLimits : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#endif
  }
  testing::ScratchDir scratch_{"drawio-limits"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(DrawioLimits, AHundredMegabyteLabelConvertsWithinTenTimesItsSize) {
  const std::size_t value = 100 * kMiB;
  WriteHugeLabel(dir_ / "label.drawio", std::string(value, 'x'));
  // Memory held is what counts; an allocator may reserve address space it never uses, so the
  // limit on address space only stops a runaway.
  const auto outcome =
      RunUnderLimit({(dir_ / "label.drawio").string(), "-o", (dir_ / "label.net").string()},
                    20 * value, dir_ / "err.txt");
  ASSERT_TRUE(outcome.exited) << "signal " << -outcome.status;
  // "xxx..." is no value: a description; error checking asks about the missing value.
  EXPECT_EQ(outcome.status, kExitWarned) << outcome.err.substr(0, 400);
  EXPECT_LT(outcome.peakKiB * 1024, static_cast<long>(10 * value));
  // Its beginning goes into a comment line.
  const std::string netlist = testing::ReadFile(dir_ / "label.net");
  EXPECT_NE(netlist.find("* R1: xxxxxxxx"), std::string::npos);
  EXPECT_LT(netlist.size(), 4096u);
}

TEST_F(DrawioLimits, AHundredMegabyteHtmlLabelConvertsWithShortMessages) {
  // "<b>x</b>&nbsp;y<br>" over and over: plain, a value of millions of words.
  const std::string chunk = "&lt;b&gt;x&lt;/b&gt;&amp;nbsp;y&lt;br&gt;";
  std::string value;
  value.reserve(100 * kMiB);
  while (value.size() + chunk.size() <= 100 * kMiB) value += chunk;
  WriteHugeLabel(dir_ / "html.drawio", value, "html=1;");
  value = {};
  const auto outcome =
      RunUnderLimit({(dir_ / "html.drawio").string(), "-o", (dir_ / "html.net").string()},
                    1024 * kMiB, dir_ / "err.txt");
  ASSERT_TRUE(outcome.exited) << "signal " << -outcome.status;
  // Millions of words are a description; the run asks about the missing value, naming the
  // shape in a few lines.
  EXPECT_EQ(outcome.status, kExitWarned) << outcome.err.substr(0, 400);
  EXPECT_NE(outcome.err.find("Resistor.1 (draw.io cell \"r\""), std::string::npos);
  EXPECT_LT(outcome.err.size(), 20000u);
}

TEST_F(DrawioLimits, ManyCellsConvertWithRoomAndFailClearlyWithout) {
  const fs::path drawing = dir_ / "cells.drawio";
  WriteManyCells(drawing, 200000);
  const auto size = static_cast<rlim_t>(fs::file_size(drawing));  // about 30 MB
  const struct {
    rlim_t limit;
    int status;
    const char* errEnd;
  } cases[] = {
      // The boxes are not a circuit: the run asks, and is answered to go on.
      {24 * size, 4, "Continuing, as --on-warning continue says.\n"},
      {4 * size, 2, ": too large to read: out of memory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit / kMiB);
    const auto outcome = RunUnderLimit(
        {drawing.string(), "-o", (dir_ / "cells.net").string(), "--on-warning", "continue"},
        c.limit, dir_ / "err.txt");
    ASSERT_TRUE(outcome.exited) << "signal " << -outcome.status;
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(c.errEnd)) << outcome.err;
  }
}

}  // namespace
}  // namespace tw::cli
