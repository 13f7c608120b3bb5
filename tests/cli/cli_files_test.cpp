#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "support/bounded_child.h"
#include "support/scratch_dir.h"

// The command line with the files around it: the drawing, the header and the output.
namespace tw::cli {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a failed read shows up
// as a difference in the comparison that follows.
std::string ReadFile(const fs::path& path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

class CliFiles : public ::testing::Test {
 protected:
  CliFiles() {
    fs::copy_file(std::string(TW_FIXTURES) + "/cli/fixtures/labels.drafton.json", drawing_);
  }

  struct Result {
    bool finished;
    int status;
    std::string err;
  };

  // Runs the command line in a child process within `seconds` and, where the build
  // allows, `memoryBytes` of address space; its standard error is kept.
  Result Run(std::vector<std::string> args, int seconds = 20, std::uint64_t memoryBytes = 0) {
    // Each run writes to the same file, so the text has to be taken before the next run; the
    // result carries its own copy.
    const fs::path errFile = dir_ / "stderr.txt";
    // The arguments start with the program's name, as in argv, so callers list just what follows
    // it.
    args.insert(args.begin(), "tracewright-cli");
    const auto outcome = testing::RunInChild(
        [&] {
          std::istringstream in;
          std::ostringstream out;
          // The child's memory is not shared with the test, so its messages come back through a
          // file. The stream closes when the lambda returns, which writes out what is still
          // buffered. Standard output goes to a string that is dropped with the child.
          std::ofstream err(errFile, std::ios::binary);
          CliEnvironment env{in, out, err, false, false, std::string("1710407100")};
          return RunCli(args, env);
        },
        seconds, memoryBytes);
    return {outcome.finished, outcome.status, ReadFile(errFile)};
  }

  // The order of these members matters: dir_ is taken from scratch_, and drawing_ is built from
  // dir_. They are all set before the constructor's body copies the fixture to drawing_.
  testing::ScratchDir scratch_{"clifiles"};
  const fs::path& dir_ = scratch_.path();
  const std::string drawing_ = (dir_ / "labels.drafton.json").string();
  const std::string original_ =
      ReadFile(std::string(TW_FIXTURES) + "/cli/fixtures/labels.drafton.json");
};

// The drawing or the header as the output, by its own name, through a link or another
// name, is refused before anything is written, with both names in the message.
TEST_F(CliFiles, TheOutputNeverReplacesTheDrawingOrTheHeader) {
  const std::string header = (dir_ / "models.cir").string();
  std::ofstream(header) << "* models\n";
  fs::create_symlink(drawing_, dir_ / "link.json");
  fs::create_hard_link(header, dir_ / "again.cir");
  struct Case {
    std::vector<std::string> args;
    std::string output;
    std::string named;
  };
  // The drawing is tried by its own name and through a symbolic link, the header by its own name
  // and through a hard link. Comparing path strings would catch just the first and third of these.
  const Case cases[] = {
      {{drawing_}, drawing_, "The output file would replace the drawing it is made from:"},
      {{drawing_}, (dir_ / "link.json").string(), "would replace the drawing"},
      {{drawing_, "--header", header}, header, "The output file would replace the header file:"},
      {{drawing_, "--header", header}, (dir_ / "again.cir").string(), "would replace the header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    auto args = c.args;
    args.insert(args.end(), {"-o", c.output});
    const Result result = Run(args);
    EXPECT_EQ(result.status, kExitStopped);
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    // The message ends a line with the output as it was given, so for a link it shows the link's
    // name and not its target.
    EXPECT_NE(result.err.find(c.output + "\n"), std::string::npos) << result.err;
    // The contents are compared too, because opening a file for writing would empty it even if the
    // run then stopped.
    EXPECT_EQ(ReadFile(drawing_), original_);
    EXPECT_EQ(ReadFile(header), "* models\n");
  }
}

TEST_F(CliFiles, AnEmptyOutputPathIsRefusedNotReplacedByTheDefault) {
  const fs::path here = fs::current_path();
  // The child inherits this directory, so a default output name would put labels.net here, where
  // the test can look for it. The old directory is restored before the checks.
  fs::current_path(dir_);
  const Result result = Run({drawing_, "-o", ""});
  fs::current_path(here);
  EXPECT_EQ(result.status, kExitStopped);
  EXPECT_NE(result.err.find("Output file path is not valid"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(dir_ / "labels.net"));
}

// A file of neither format is named as such, with the formats read, not with a parser's
// complaint; an output in a folder that does not exist names that folder.
TEST_F(CliFiles, NotADrawingAndAMissingFolderAreNamed) {
  struct Case {
    std::string name, content;
    std::string says;
  };
  const Case cases[] = {
      {"notes.drafton.json", "hello, world\n", "it begins with \"hello, world\\n\""},
      {"empty.drawio", "", "the file is empty"},
      {"cut.drawio.png", std::string("\x89PNG\r\n", 6), "a PNG image cut short after 6 bytes"},
  };
  const std::string out = (dir_ / "out.net").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.name).string();
    std::ofstream(path, std::ios::binary) << c.content;
    const Result result = Run({path, "-o", out});
    EXPECT_EQ(result.status, kExitUsage) << result.err;
    EXPECT_NE(result.err.find(path + ": not a drawing: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("expected"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("UTF-8"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
  }

  const std::string nowhere = (dir_ / "nofolder" / "x.net").string();
  const Result missing = Run({drawing_, "-o", nowhere});
  EXPECT_EQ(missing.status, kExitStopped);
  EXPECT_NE(missing.err.find("Output file path is not valid"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("This folder does not exist:\n\"" + (dir_ / "nofolder").string()),
            std::string::npos)
      << missing.err;
}

// A FIFO or device as drawing or header is refused at once, as is a file over the
// limit; a huge drawing is refused before it is read (the run has too little memory to
// read it).
TEST_F(CliFiles, InputsThatAreNoFilesOrTooLargeAreRefusedAtOnce) {
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (dir_ / "huge.drafton.json").string();
  { std::ofstream(huge) << "{}"; }
  fs::resize_file(huge, (std::uint64_t{1} << 30) + 1);  // sparse
  const std::string hugeDrawio = (dir_ / "huge.drawio").string();
  { std::ofstream(hugeDrawio) << "<mxfile>"; }
  fs::resize_file(hugeDrawio, (std::uint64_t{1} << 30) + 1);
  const std::string bigHeader = (dir_ / "big.cir").string();
  { std::ofstream(bigHeader) << "*"; }
  fs::resize_file(bigHeader, (std::uint64_t{64} << 20) + 1);
  const std::string out = (dir_ / "out.net").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{fifo}, kExitUsage, fifo + ": cannot read: a FIFO, not a regular file"},
      {{"/dev/zero"}, kExitUsage, "/dev/zero: cannot read: a character device, not a regular file"},
      {{huge}, kExitUsage, huge + ": larger than the limit of 1 GiB"},
      {{hugeDrawio}, kExitUsage, hugeDrawio + ": larger than the limit of 1 GiB"},
      {{drawing_, "--max-drawing-mib", "1"}, kExitWarned, ""},
      {{drawing_, "--header", fifo},
       kExitStopped,
       "The header file cannot be used:\n\n" + fifo + ": cannot read: a FIFO, not a regular file"},
      {{drawing_, "--header", "/dev/urandom"}, kExitStopped, "a character device, not a regular"},
      {{drawing_, "--header", bigHeader},
       kExitStopped,
       bigHeader + ": larger than the limit of 64 MiB"},
      {{drawing_, "--header", bigHeader, "--max-header-mib", "65"}, kExitWarned, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    fs::remove(out);
    auto args = c.args;
    args.insert(args.end(), {"-o", out});
    const Result result = Run(args, 30, std::uint64_t{768} << 20);
    ASSERT_TRUE(result.finished) << "hung or crashed";
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(fs::exists(out), c.status == kExitWarned);
  }
}

// A FIFO as output: with a reader it gets the netlist; without one the run ends with a
// message instead of waiting.
TEST_F(CliFiles, AFifoOutputWithoutAReaderFailsInsteadOfHanging) {
  const std::string fifo = (dir_ / "out.pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Result alone = Run({drawing_, "-o", fifo}, 10);
  ASSERT_TRUE(alone.finished) << "the run waited for a reader";
  EXPECT_EQ(alone.status, kExitStopped);
  EXPECT_NE(alone.err.find(fifo + ": no program is reading from this FIFO"), std::string::npos)
      << alone.err;

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Result served = Run({drawing_, "-o", fifo}, 10);
  EXPECT_EQ(served.status, kExitWarned) << served.err;
  char buffer[4096] = {};
  const ssize_t count = ::read(reader, buffer, sizeof buffer - 1);
  ::close(reader);
  EXPECT_NE(std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0).find("R_R1"),
            std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// 20,000 wires on one connection point convert in little memory.
TEST_F(CliFiles, ManyWiresOnOnePointConvertInLittleMemory) {
  const std::string star = (dir_ / "star.drafton.json").string();
  {
    std::ofstream file(star);
    constexpr int kWires = 20000;
    file << R"({"drafton": 1, "pages": [{"name": "P", "shapes": [{"name": "Resistor.1", )"
         << R"("text": "R1 1k", "connections": [[0, 0], [1, 0]]})";
    // The loop includes kWires itself, so there are 20,001 wires: W0 to W19999 for the first
    // connection point and W20000 for the second, which gives the resistor a wire at both ends.
    for (int w = 0; w <= kWires; ++w) file << R"(, {"name": "W)" << w << R"(", "oneD": true})";
    file << R"(], "connects": [)";
    for (int w = 0; w <= kWires; ++w) {
      file << (w ? ", " : "") << R"({"from": "W)" << w
           << R"(", "fromCell": "BeginX", "to": "Resistor.1", "toCell": "Connections.X)"
           << (w < kWires ? 1 : 2) << "\"}";
    }
    file << "]}]}";
  }
  const std::string out = (dir_ / "star.net").string();
  // Joining the wires pair by pair would make 20,000 * 19,999 / 2 = 199,990,000 pairs. At 8 bytes
  // each that is about 1.6 GB, more than the 1 GiB allowed here, so the conversion must not store
  // them all.
  const Result result = Run({star, "-o", out, "--no-error-checking"}, 60, std::uint64_t{1} << 30);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.status, kExitWritten) << result.err;
  EXPECT_NE(ReadFile(out).find("R_R1"), std::string::npos);
}

}  // namespace
}  // namespace tw::cli
