#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "drawing_facts.h"
#include "run/string_table.h"
#include "sim/drawing_check.h"

namespace tw::cli {

// One drawing check of the page, read and, once simulated, judged.
struct CheckRow {
  std::string text;       // as the drawing gives it
  std::string shapeName;  // the shape that carries it
  sim::ParsedCheck parsed;
  std::optional<sim::CheckVerdict> verdict;
  std::string problem;  // why it could not be read or simulated; empty when judged
  bool Passed() const { return verdict && verdict->passed; }
};

// Every drawing check of the page, in page order.
std::vector<CheckRow> CollectChecks(const PageFacts& page);

// Simulates the netlist once for each analysis the checks need and judges them. A
// simulation that fails leaves its checks unjudged with ngspice's reason.
void JudgeChecks(std::vector<CheckRow>& rows, const std::string& netlist, const StringTable& table);

// The table: check, value, limit, result.
void PrintCheckTable(std::ostream& out, const std::vector<CheckRow>& rows,
                     const StringTable& table);

bool AllPassed(const std::vector<CheckRow>& rows);

}  // namespace tw::cli
