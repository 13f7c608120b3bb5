#pragma once

#include <optional>
#include <string>
#include <vector>

#include "findings/drawing_facts.h"
#include "model/circuit.h"
#include "run/string_table.h"
#include "sim/drawing_check.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"

// What a run found, as the annotated copy of a draw.io drawing shows it: the command line
// and the dialogs each gather these in their own way.
namespace tw::findings {

// A question the run asked (OK/Cancel) and the shapes it pointed at.
struct Warning {
  std::string prompt;               // without the line that asks to go on
  std::vector<std::string> shapes;  // the shapes it highlighted
  bool answeredOk = false;
};

// One drawing check of the page, read and, once simulated, judged.
struct CheckRow {
  std::string text;       // as the drawing gives it
  std::string shapeName;  // the shape that carries it
  sim::ParsedCheck parsed;
  std::optional<sim::CheckVerdict> verdict;
  std::string problem;  // why it could not be read or simulated; empty when judged
  bool Passed() const { return verdict && verdict->passed; }
};

// What a run found, for the annotated copy of its page.
struct RunFindings {
  const PageFacts& page;
  const Circuit& model;
  const sim::Results* operatingPoint = nullptr;  // none: names without voltages or currents
  const std::vector<Warning>& warnings;
  const std::vector<CheckRow>& checks;
  const StringTable& table;
  // The voltmeters' readings ("VM_<designation>"), from the netlist's comment lines.
  const std::vector<sim::Reading>* voltmeters = nullptr;
};

}  // namespace tw::findings
