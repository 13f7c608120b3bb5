#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

// Runs the built command line and ngspice as a user would, in a folder of the test's own.
namespace tw::e2e {
namespace fs = std::filesystem;

// 14 March 2024, 09:05:00 UTC: with LC_ALL=C the title reads "03/14/24 09:05:00".
inline constexpr const char* kSourceDateEpoch = "1710407100";

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Exit status of a shell command; -1 when it did not end normally.
inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline fs::path ExamplePath(const std::string& name) {
  return fs::path(TW_EXAMPLES) / (name + ".drafton.json");
}

using testing::ScratchDir;

struct CliResult {
  int status = -1;
  std::string netlist;
  std::string errors;
};

// Converts an example with tracewright-cli under a fixed moment and the C locale.
inline CliResult Convert(const fs::path& folder, const std::string& example,
                         const std::vector<std::string>& options = {}) {
  const fs::path netlist = folder / (example + ".net");
  const fs::path errors = folder / (example + ".err");
  std::string command = "SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " +
                        Quoted(TW_CLI) + " -o " + Quoted(netlist.string());
  for (const auto& option : options) command += " " + Quoted(option);
  command += " " + Quoted(ExamplePath(example).string()) + " 2>" + Quoted(errors.string());
  CliResult result;
  result.status = Shell(command);
  result.netlist = ReadFile(netlist);
  result.errors = ReadFile(errors);
  return result;
}

inline bool NgspiceInstalled() { return Shell("command -v ngspice >/dev/null 2>&1") == 0; }

struct NgspiceResult {
  int status = -1;
  std::string output;
  std::map<std::string, double> values;  // "name = number" lines of print, names lower case
};

// Runs `ngspice -b` on a deck that includes the netlist and runs the given control lines
// (quit at the end makes the exit status 0; batch mode alone reports 1 without .print).
// HOME is the folder too, so that no .spiceinit of the user's takes part.
inline NgspiceResult Simulate(const fs::path& folder, const fs::path& netlist,
                              const std::string& controlLines) {
  const fs::path deck = folder / "deck.cir";
  WriteFile(deck, "* deck for " + netlist.filename().string() + "\n.include " +
                      netlist.filename().string() + "\n.control\n" + controlLines +
                      "quit\n.endc\n.end\n");
  const fs::path output = folder / "ngspice.out";
  NgspiceResult result;
  result.status = Shell("cd " + Quoted(folder.string()) + " && HOME=" + Quoted(folder.string()) +
                        " ngspice -b deck.cir >" + Quoted(output.string()) + " 2>&1");
  result.output = ReadFile(output);
  static const std::regex line(R"(^(\S+) = (\S+)$)");
  std::istringstream lines(result.output);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (!std::regex_match(text, match, line)) continue;
    const std::string number = match[2];
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str() + number.size()) result.values[match[1]] = value;
  }
  return result;
}

}  // namespace tw::e2e
