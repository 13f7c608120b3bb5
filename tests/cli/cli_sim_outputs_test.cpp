#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_app.h"
#include "support/bounded_child.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

std::string Example(const std::string& name) {
  return std::string(TW_EXAMPLES) + "/" + name + ".drafton.json";
}

struct Result {
  bool finished = false;
  int status = -1;
  std::string out;
  std::string err;
};

// The command line as a program of its own, its output and errors in files.
class Program {
 public:
  Program(const std::vector<std::string>& args, const fs::path& folder, const std::string& name)
      : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{TW_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TW_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Signal(int signal) const { kill(pid_, signal); }

  Result Wait(std::chrono::seconds limit) {
    Result result;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return result;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = 0;
    result.finished = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.out = ReadFile(out_);
    result.err = ReadFile(err_);
    return result;
  }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = 0;
};

class CliSimOutputs : public ::testing::Test {
 protected:
  // In a child process with a deadline, so that an output that blocks fails the test only.
  Result Run(std::vector<std::string> args) {
    const fs::path errFile = dir_ / "stderr.txt";
    args.insert(args.begin(), "tracewright-cli");
    const auto outcome = testing::RunInChild(
        [&] {
          std::istringstream in;
          std::ostringstream out;
          std::ofstream err(errFile, std::ios::binary);
          CliEnvironment env{in, out, err, false, false, std::string("1710407100")};
          return RunCli(args, env);
        },
        20);
    return {outcome.finished, outcome.status, "", ReadFile(errFile)};
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  testing::ScratchDir scratch_{"cli-sim-outputs"};
  const fs::path& dir_ = scratch_.path();
};

// --results and --plot are guarded as the netlist is: never the drawing, the header or the
// netlist, nor each other, by name or through a link; refused before anything is written.
TEST_F(CliSimOutputs, ResultsAndPlotNeverReplaceTheRunsOtherFiles) {
  const std::string drawing = Path("lp.drafton.json");
  const std::string header = Path("h.cir");
  const std::string netlist = Path("lp.net");
  fs::copy_file(Example("rc_lowpass"), drawing);
  std::ofstream(header) << "* header\n";
  std::ofstream(netlist) << "* the netlist of before\n";
  fs::create_symlink(drawing, Path("link.json"));
  fs::create_hard_link(drawing, Path("hard.json"));
  fs::create_symlink(netlist, Path("net.link"));
  fs::create_directory(Path("sub"));
  const std::string before[] = {ReadFile(drawing), ReadFile(header), ReadFile(netlist)};
  struct Case {
    std::vector<std::string> outputs;
    std::string message;  // empty: written
  };
  const Case cases[] = {
      {{"--results", drawing}, "--results names the drawing: " + drawing},
      {{"--plot", Path("link.json")}, "--plot names the drawing: " + Path("link.json")},
      {{"--results", Path("hard.json")}, "--results names the drawing: " + Path("hard.json")},
      {{"--results", netlist}, "--results names the netlist: " + netlist},
      {{"--plot", Path("net.link")}, "--plot names the netlist: " + Path("net.link")},
      {{"--results", header}, "--results names the header file: " + header},
      {{"--results", Path("x"), "--plot", Path("x")}, "--plot names the file of --results"},
      {{"--results", Path("x"), "--plot", Path("sub/../x")}, "--plot names the file of --results"},
      {{"--results", Path("r.csv"), "--plot", Path("p.svg")}, ""},
      {{"--results", "/dev/null", "--plot", "/dev/null"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"--simulate", "ac dec 5 1 1k", "--header", header,
                                  "-o",         netlist,         drawing};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    const Result result = Run(args);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, c.message.empty() ? kExitWritten : kExitUsage) << result.err;
    if (!c.message.empty()) {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
      EXPECT_EQ(ReadFile(netlist), before[2]);
    }
    EXPECT_EQ(ReadFile(drawing), before[0]);
    EXPECT_EQ(ReadFile(header), before[1]);
  }
  EXPECT_TRUE(ReadFile(Path("r.csv")).starts_with("frequency"));
  EXPECT_NE(ReadFile(Path("p.svg")).find("<svg"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("x")));
}

// Written as the netlist is: a FIFO without a reader is answered at once, and a run that
// fails leaves the previous results as they were.
TEST_F(CliSimOutputs, AFifoWithoutAReaderIsAnsweredAtOnceAndFailuresKeepThePreviousFile) {
  const std::string fifo = Path("results.pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Result alone = Run({"--simulate", "ac dec 5 1 1k", "--results", fifo, "-o", Path("a.net"),
                            Example("rc_lowpass")});
  ASSERT_TRUE(alone.finished) << "the run waited for a reader";
  EXPECT_EQ(alone.status, 3);
  EXPECT_NE(alone.err.find(fifo + ": no program is reading from this FIFO"), std::string::npos)
      << alone.err;

  std::ofstream(Path("old.csv")) << "the previous results\n";
  std::ofstream(Path("bad.cir")) << "Q_Q9 IN 0 OUT NOSUCH\n";
  const Result failed =
      Run({"--simulate", "ac dec 5 1 1k", "--results", Path("old.csv"), "--header", Path("bad.cir"),
           "-o", Path("b.net"), Example("rc_lowpass")});
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(ReadFile(Path("old.csv")), "the previous results\n");
}

// The simulation runs on the netlist the run composed: an output that cannot be read back
// (a device) or that other runs overwrite meanwhile changes nothing.
TEST_F(CliSimOutputs, TheSimulationUsesTheNetlistItComposed) {
  std::istringstream in;
  std::ostringstream out, err;
  CliEnvironment env{in, out, err, false, false, std::string("1710407100")};
  EXPECT_EQ(
      RunCli({"tracewright-cli", "--simulate", "op", "-o", "/dev/null", Example("divider")}, env),
      kExitWritten)
      << err.str();
  EXPECT_NE(out.str().find("OUT 3.333 V"), std::string::npos) << out.str();

  // 40 simulations of the divider beside 160 conversions of the low-pass, one netlist path.
  const std::string shared = Path("shared.net");
  std::vector<std::unique_ptr<Program>> programs;
  std::vector<bool> simulates;
  for (int i = 0; i < 200; ++i) {
    const bool simulate = i % 5 == 0;
    std::vector<std::string> args{"-o", shared};
    if (simulate) args.insert(args.end(), {"--simulate", "op"});
    args.push_back(Example(simulate ? "divider" : "rc_lowpass"));
    programs.push_back(std::make_unique<Program>(args, dir_, std::to_string(i)));
    simulates.push_back(simulate);
    if (programs.size() % 20 != 0) continue;
    for (std::size_t j = programs.size() - 20; j < programs.size(); ++j) {
      const Result result = programs[j]->Wait(std::chrono::seconds(60));
      ASSERT_TRUE(result.finished);
      EXPECT_EQ(result.status, kExitWritten) << result.err;
      if (simulates[j]) {
        EXPECT_NE(result.out.find("OUT 3.333 V"), std::string::npos) << result.out;
      }
    }
  }
}

// Ctrl+C during a simulation ends ngspice's worker and the program at once, with a word.
TEST_F(CliSimOutputs, CtrlCEndsTheSimulationAndTheProgram) {
  // From zero ("uic"): the low-pass's source does not change, which would be asked about.
  Program program({"--simulate", "tran 1p 1 uic", "--max-sim-points", "100000000000000", "-o",
                   Path("lp.net"), Example("rc_lowpass")},
                  dir_, "interrupted");
  // The netlist is written just before the simulation starts; Ctrl+C is meant for the latter.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(Path("lp.net")) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.Signal(SIGINT);
  const Result result = program.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(result.finished) << "still running 10 s after Ctrl+C";
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.err,
            "tracewright-cli: the simulation was interrupted (Ctrl+C); ngspice was ended\n");
}

}  // namespace
}  // namespace tw::cli
