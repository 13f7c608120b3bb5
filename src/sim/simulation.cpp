#include "sim/simulation.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "sim/deck.h"
#include "sim/failure_message.h"
#include "sim/ngspice_engine.h"
#include "sim/sweep_units.h"

namespace tw::sim {
namespace {

constexpr std::size_t kUnknownOrder = std::numeric_limits<std::size_t>::max();

struct Placed {
  Vector vector;
  std::size_t order = kUnknownOrder;
};

// Reads ngspice's vector name: "out" a node, "v_v1#branch" and "@r_r1[i]" currents.
// Other device parameters ("@r_r1[p]") are not results we show.
std::optional<Placed> Place(RawVector raw, bool isScale, const NameBook& names) {
  Placed placed;
  placed.vector.real = std::move(raw.real);
  placed.vector.imag = std::move(raw.imag);
  const std::string& name = raw.name;
  if (isScale) {
    placed.vector.quantity = Quantity::kScale;
    placed.vector.name = name;
    placed.order = 0;
    return placed;
  }
  std::string element;
  if (name.ends_with("#branch")) {
    element = name.substr(0, name.size() - 7);
  } else if (name.starts_with('@') && name.ends_with("[i]")) {
    element = name.substr(1, name.size() - 4);
  } else if (name.starts_with('@')) {
    return std::nullopt;
  }
  if (!element.empty()) {
    placed.vector.quantity = Quantity::kCurrent;
    const auto* entry = names.Element(element);
    placed.vector.name = entry ? entry->written : element;
    if (entry) placed.order = entry->order;
    return placed;
  }
  placed.vector.quantity = Quantity::kVoltage;
  const auto* entry = names.Node(name);
  placed.vector.name = entry ? entry->written : name;
  if (entry) placed.order = entry->order;
  return placed;
}

AnalysisKind KindOf(const std::string& plotType, AnalysisKind asked) {
  if (plotType == "op") return AnalysisKind::kOp;
  if (plotType == "ac") return AnalysisKind::kAc;
  if (plotType == "dc") return AnalysisKind::kDc;
  if (plotType == "tran") return AnalysisKind::kTran;
  return asked;
}

// Ohm's law on the voltages ngspice found, for the resistors it was not asked about.
void AddPlainCurrents(const Deck& deck, const std::vector<RawVector>& raw,
                      std::vector<Placed>& placed) {
  if (deck.plainResistors.empty()) return;
  std::unordered_map<std::string, double> volts{{"0", 0.0}};
  for (const auto& vector : raw)
    if (vector.real.size() == 1 && !vector.name.starts_with('@') &&
        !vector.name.ends_with("#branch"))
      volts.emplace(vector.name, vector.real.front());
  for (const auto& resistor : deck.plainResistors) {
    const auto from = volts.find(resistor.from);
    const auto to = volts.find(resistor.to);
    if (from == volts.end() || to == volts.end()) continue;
    Placed current;
    current.vector.quantity = Quantity::kCurrent;
    const auto* entry = deck.names.Element(resistor.element);
    current.vector.name = entry ? entry->written : resistor.element;
    if (entry) current.order = entry->order;
    current.vector.real = {(from->second - to->second) / resistor.ohms};
    placed.push_back(std::move(current));
  }
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

}  // namespace

const Vector* Results::Find(std::string_view name, Quantity quantity) const {
  for (const auto& vector : vectors)
    if (vector.quantity == quantity && SameName(vector.name, name)) return &vector;
  return nullptr;
}

const Vector* Results::Scale() const {
  return !vectors.empty() && vectors.front().quantity == Quantity::kScale ? &vectors.front()
                                                                          : nullptr;
}

Results Simulate(std::string_view netlist, const Analysis& analysis,
                 const std::atomic<bool>* cancel) {
  const Deck deck = BuildDeck(netlist, analysis);
  RawRun run = RunDeck(deck.lines, cancel);
  if (run.cancelled) throw SimulationCancelled();
  if (!run.parsed || !run.finished)
    throw SimulationError(run.fatal ? text_id::kSimulatorStopped : text_id::kSimulationFailed,
                          FailureMessage(run.log, deck.names, deck.lines));

  Results results;
  results.kind = KindOf(run.plotType, analysis.kind);
  results.log = std::move(run.log);
  const bool sweep = results.kind != AnalysisKind::kOp;
  std::vector<Placed> placed;
  if (results.kind == AnalysisKind::kOp) AddPlainCurrents(deck, run.vectors, placed);
  for (std::size_t i = 0; i < run.vectors.size(); ++i)
    if (auto vector = Place(std::move(run.vectors[i]), sweep && i == 0, deck.names))
      placed.push_back(std::move(*vector));
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.vector.quantity != b.vector.quantity) return a.vector.quantity < b.vector.quantity;
    return a.order < b.order;
  });
  std::unordered_set<std::string> currents;
  for (auto& entry : placed) {
    // ngspice may report a source's current twice, as a branch and as a saved current.
    if (entry.vector.quantity == Quantity::kCurrent &&
        !currents.insert(LowerCase(entry.vector.name)).second)
      continue;
    results.vectors.push_back(std::move(entry.vector));
  }
  // ngspice calls a DC sweep's scale "v-sweep"; the swept source says more.
  if (results.kind == AnalysisKind::kDc && !results.vectors.empty() &&
      results.vectors.front().quantity == Quantity::kScale && !analysis.arguments.empty())
    results.vectors.front().name = analysis.arguments.front();
  NoteNestedSweep(results, analysis);
  return results;
}

}  // namespace tw::sim
