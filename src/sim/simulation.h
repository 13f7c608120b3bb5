#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "run/string_table.h"

namespace tw::sim {

// A simulation that could not run or did not finish. The user's message is the text
// table's `TextId()` with the detail under it (what varies: a name, a line, ngspice's reason).
class SimulationError : public std::runtime_error {
 public:
  explicit SimulationError(int textId, std::string detail = {})
      : std::runtime_error(detail), textId_(textId), detail_(std::move(detail)) {}
  int TextId() const { return textId_; }
  const std::string& Detail() const { return detail_; }

 private:
  int textId_;
  std::string detail_;
};

// A run the caller cancelled: nothing to tell the user, who asked for it.
class SimulationCancelled : public SimulationError {
 public:
  SimulationCancelled() : SimulationError(0, "cancelled") {}
};

enum class AnalysisKind { kOp, kAc, kDc, kTran };

// One analysis as the user typed it ("op", "ac dec 20 1 1meg", "tran 1u 10m"), checked.
struct Analysis {
  AnalysisKind kind = AnalysisKind::kOp;
  std::vector<std::string> arguments;
  // The dot card ngspice reads, such as ".ac dec 20 1 1meg".
  std::string Card() const;
};

// Throws SimulationError with the part of the text that does not fit.
Analysis ParseAnalysis(std::string_view text);

// What a simulation may take. The worker process is ended at the time or memory limit; an
// analysis that would make more points than `points` is not started.
struct SimulationLimits {
  static constexpr std::chrono::seconds kDefaultTime{600};
  static constexpr std::uint64_t kDefaultMemoryMib = 2048;
  static constexpr std::uint64_t kDefaultPoints = 10'000'000;
  std::chrono::milliseconds time = kDefaultTime;
  std::uint64_t memoryBytes = kDefaultMemoryMib << 20;
  std::uint64_t points = kDefaultPoints;
};

// The points an analysis will make: 1 for an operating point, the sweep's points (the
// product of both sweeps of a nested dc), a transient's steps at its step or its largest
// step, whichever is smaller. Throws SimulationError, before anything reaches ngspice, for
// an analysis that would not end or makes no points (a step of 0 or against the sweep's
// direction, a frequency of 0 or less, stop before start) and for one above `pointLimit`.
double CheckAnalysis(const Analysis& analysis, std::uint64_t pointLimit);

enum class Quantity { kScale, kVoltage, kCurrent };

// One result vector. The name is written as in the netlist: a node ("OUT"), an element
// whose current it is ("V_V1"), or the sweep's scale ("frequency", "time").
struct Vector {
  std::string name;
  Quantity quantity = Quantity::kVoltage;
  std::vector<double> real;
  std::vector<double> imag;  // empty unless the analysis is complex (AC)
  bool IsComplex() const { return !imag.empty(); }
};

// The outer source of a nested DC sweep ("dc V_V1 0 5 0.1 V_V2 0 2 1"): its name and its
// value at each point of the scale, which runs through the inner sweep once per value.
struct OuterSweep {
  std::string name;
  std::vector<double> values;
};

struct Results {
  AnalysisKind kind = AnalysisKind::kOp;
  std::optional<OuterSweep> outer;  // a nested DC sweep only
  // Node voltages in the order the netlist first names the nodes, then currents in the
  // order of the elements; a sweep's scale comes first.
  std::vector<Vector> vectors;
  std::vector<std::string> log;  // what ngspice wrote, one line each
  const Vector* Find(std::string_view name, Quantity quantity) const;
  const Vector* Scale() const;
};

// Runs the netlist (the writer's text, with its header) under one analysis in a worker
// process of ngspice's, with "$" read as an ordinary character. Currents are positive from
// an element's first node through it to its second. The analysis is checked first
// (CheckAnalysis; a dc sweep's source must be an element of the netlist). Setting *cancel
// ends the run at once with SimulationCancelled. Throws SimulationError when ngspice cannot
// simulate the circuit, stops, crashes or reaches a limit; the next call starts afresh.
//
// Each run has a worker of its own, which reads a user's .spiceinit (home or current
// folder) when it starts.
Results Simulate(std::string_view netlist, const Analysis& analysis,
                 const std::atomic<bool>* cancel = nullptr, const SimulationLimits& limits = {});

// Throws SimulationError (text kNoSuchProbe) for the first of `nodes` that the netlist does
// not name, with the netlist's nodes and the closest of them in the detail.
void CheckNodeNames(std::string_view netlist, const std::vector<std::string>& nodes);

}  // namespace tw::sim
