#include "sim/simulation.h"

#include <algorithm>
#include <future>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "sim/deck.h"
#include "sim/failure_message.h"
#include "sim/name_hint.h"
#include "sim/sweep_units.h"
#include "sim/worker_process.h"

namespace tw::sim {
namespace {

// The largest position there is, so a name the book lacks sorts behind the known ones of its
// quantity.
constexpr std::size_t kUnknownOrder = std::numeric_limits<std::size_t>::max();

struct Placed {
  Vector vector;
  std::size_t order = kUnknownOrder;
  bool worked = false;  // a current worked out from the voltages, one per resistor
};

// Reads ngspice's vector name: "out" a node, "v_v1#branch" and "@r_r1[i]" currents.
// Other device parameters ("@r_r1[p]") are not results we show.
std::optional<Placed> Place(RawVector raw, bool isScale, const NameBook& names) {
  Placed placed;
  placed.vector.real = std::move(raw.real);
  placed.vector.imag = std::move(raw.imag);
  // Only the number arrays were moved out of raw, so its name can still be read here.
  const std::string& name = raw.name;
  if (isScale) {
    placed.vector.quantity = Quantity::kScale;
    placed.vector.name = name;
    placed.order = 0;
    return placed;
  }
  std::string element;
  if (name.ends_with("#branch")) {
    // "#branch" is seven characters; in the next branch "@" and "[i]" make four, so "@r_r1[i]"
    // leaves "r_r1".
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
  // An empty or unrecognised plot type falls back to the analysis that was requested.
  return asked;
}

// Ohm's law on the voltages ngspice found, for the resistors it was not asked about.
void AddPlainCurrents(const Deck& deck, const std::vector<RawVector>& raw,
                      std::vector<Placed>& placed) {
  if (deck.plainResistors.empty()) return;
  // Keyed by views of the vectors' names, which outlive the map.
  std::unordered_map<std::string_view, double> volts{{"0", 0.0}};
  volts.reserve(raw.size() + 1);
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
    current.worked = true;
    placed.push_back(std::move(current));
  }
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

// What ngspice can sweep in a dc analysis: a source, a resistor, or the temperature.
bool IsSweepable(const std::string& element) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(element[0])));
  return letter == 'v' || letter == 'i' || letter == 'r';
}

// ngspice would answer "v1 is not in the circuit" without saying what is.
void CheckSweptNames(const Analysis& analysis, const NameBook& names) {
  if (analysis.kind != AnalysisKind::kDc) return;
  for (std::size_t i = 0; i < analysis.arguments.size(); i += 4) {
    const std::string& swept = analysis.arguments[i];
    const std::string lower = LowerCase(swept);
    if (lower == "temp") continue;
    if (names.Element(lower) != nullptr && IsSweepable(lower)) continue;
    std::vector<std::string> sweepable;
    for (auto& element : names.ElementNames())
      if (IsSweepable(element)) sweepable.push_back(std::move(element));
    throw SimulationError(text_id::kUnknownSweepName,
                          UnknownNameDetail(swept, sweepable, "sources and resistors"));
  }
}

// ngspice gave no reason: what was checked, and what went wrong after it.
std::string OwnReason(const RawRun& run, const Analysis& analysis) {
  if (!run.parsed) return "ngspice did not read the circuit and gave no reason.";
  return "the analysis " + Printable(analysis.Card(), 80) +
         " was checked and started, and ngspice ended it without results and without a reason.";
}

// The worker's own bound on its address space makes ngspice's allocations fail, which it
// takes for a fatal error.
bool OutOfMemory(const RawRun& run) {
  return run.fatal && std::any_of(run.log.begin(), run.log.end(), [](const std::string& line) {
           const std::string lower = LowerCase(line);
           return lower.find("alloc") != std::string::npos ||
                  lower.find("out of memory") != std::string::npos;
         });
}

[[noreturn]] void Failed(const RawRun& run, const Deck& deck, const Analysis& analysis,
                         const SimulationLimits& limits) {
  if (OutOfMemory(run))
    throw SimulationError(
        text_id::kSimulationLimit,
        "the memory limit of " + std::to_string(limits.memoryBytes >> 20) + " MiB was reached");
  std::string reason = FailureMessage(run.log, deck.names, deck.lines);
  if (reason.empty()) reason = OwnReason(run, analysis);
  throw SimulationError(run.fatal ? text_id::kSimulatorStopped : text_id::kSimulationFailed,
                        reason);
}

}  // namespace

// Ignores case and returns the first match. The pointer leads into vectors and holds only while
// that list is neither changed nor destroyed.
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
                 const std::atomic<bool>* cancel, const SimulationLimits& limits) {
  CheckAnalysis(analysis, limits.points);
  Deck deck = BuildDeckLines(netlist, analysis);
  // The names are made while ngspice reads the deck; a dc sweep's are checked first.
  auto names = std::async(std::launch::async, [&deck] { return NamesOf(deck.lines); });
  if (analysis.kind == AnalysisKind::kDc) {
    deck.names = names.get();
    CheckSweptNames(analysis, deck.names);
  }
  RawRun run = RunInWorker(deck.lines, limits, cancel);
  if (names.valid()) deck.names = names.get();
  if (run.cancelled) throw SimulationCancelled();
  if (!run.parsed || !run.finished) Failed(run, deck, analysis, limits);

  Results results;
  results.kind = KindOf(run.plotType, analysis.kind);
  results.log = std::move(run.log);
  const bool sweep = results.kind != AnalysisKind::kOp;
  std::vector<Placed> placed;
  placed.reserve(run.vectors.size() + deck.plainResistors.size());
  if (results.kind == AnalysisKind::kOp) AddPlainCurrents(deck, run.vectors, placed);
  for (std::size_t i = 0; i < run.vectors.size(); ++i)
    if (auto vector = Place(std::move(run.vectors[i]), sweep && i == 0, deck.names))
      placed.push_back(std::move(*vector));
  // The indexes are sorted, not the vectors: each vector moves once, to its place.
  std::vector<std::size_t> sequence(placed.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) sequence[i] = i;
  std::stable_sort(sequence.begin(), sequence.end(), [&placed](std::size_t a, std::size_t b) {
    const Placed& x = placed[a];
    const Placed& y = placed[b];
    if (x.vector.quantity != y.vector.quantity) return x.vector.quantity < y.vector.quantity;
    return x.order < y.order;
  });
  results.vectors.reserve(placed.size());
  std::unordered_set<std::string> currents;
  for (const std::size_t index : sequence) {
    Vector& vector = placed[index].vector;
    // ngspice may report a source's current twice, as a branch and as a saved current; the
    // currents worked out here are of resistors it was not asked about.
    if (vector.quantity == Quantity::kCurrent && !placed[index].worked &&
        !currents.insert(LowerCase(vector.name)).second)
      continue;
    results.vectors.push_back(std::move(vector));
  }
  // ngspice calls a DC sweep's scale "v-sweep"; the swept source says more.
  if (results.kind == AnalysisKind::kDc && !results.vectors.empty() &&
      results.vectors.front().quantity == Quantity::kScale && !analysis.arguments.empty())
    results.vectors.front().name = analysis.arguments.front();
  NoteNestedSweep(results, analysis);
  return results;
}

void CheckNodeNames(std::string_view netlist, const std::vector<std::string>& nodes) {
  if (nodes.empty()) return;
  const Deck deck = BuildDeck(netlist, Analysis{});
  for (const auto& node : nodes)
    if (deck.names.Node(LowerCase(node)) == nullptr)
      throw SimulationError(text_id::kNoSuchProbe,
                            UnknownNameDetail(node, deck.names.NodeNames(), "nodes"));
}

}  // namespace tw::sim
