#include "simcheck/simulation_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/text.h"
#include "run/highlight.h"
#include "sim/sim_warnings.h"
#include "simcheck/circuit_graph.h"

namespace tw::simcheck {
namespace {

constexpr std::size_t kListed = 10;

void AppendList(std::string& prompt, const std::vector<std::string>& names,
                const std::string& more) {
  for (std::size_t i = 0; i < names.size() && i < kListed; ++i)
    prompt += "\n" + VisibleText(names[i]);
  if (names.size() > kListed) prompt += "\n" + more + std::to_string(names.size() - kListed);
}

// The question of `promptId`, its nodes listed and then the shapes on them, highlighted.
bool Ask(const Reporter& report, int promptId, const std::vector<std::string>& nodes,
         const std::vector<std::string>& shapes) {
  HighlightShapes(report, shapes);
  const StringTable& table = report.table;
  std::string prompt = table.Get(promptId);
  AppendList(prompt, nodes, table.Get(text_id::kMoreNodes));
  if (!nodes.empty() && !shapes.empty()) prompt += "\n" + table.Get(text_id::kShapesOnNodes);
  AppendList(prompt, shapes, table.Get(text_id::kMoreShapes));
  prompt += "\n\n" + table.Get(text_id::kContinueOrStop);
  return AskToGoOn(report, prompt);
}

bool StartsFromZero(const sim::Analysis& analysis) {
  return std::any_of(analysis.arguments.begin(), analysis.arguments.end(),
                     [](const std::string& word) { return FoldKey(word) == "uic"; });
}

std::vector<std::string> AllShapes(const CircuitGraph& graph) {
  std::vector<std::string> shapes;
  for (const GraphElement& element : graph.elements) shapes.push_back(element.shapeName);
  return shapes;
}

std::vector<std::string> SourceShapes(const CircuitGraph& graph) {
  std::vector<std::string> shapes;
  for (const GraphElement& element : graph.elements)
    if (element.letter == "V" || element.letter == "I") shapes.push_back(element.shapeName);
  return shapes;
}

}  // namespace

StageOutcome CheckBeforeSimulating(const Circuit& model, const sim::Analysis& analysis,
                                   const Reporter& report) {
  if (!model.valuelessShapes.empty()) {
    HighlightShapes(report, model.valuelessShapes);
    std::string detail;
    for (std::size_t i = 0; i < model.valuelessShapes.size() && i < kListed; ++i)
      detail += (i ? "\n" : "") + ShapeDetail(model.valuelessShapes[i]);
    if (model.valuelessShapes.size() > kListed)
      detail += "\n" + report.table.Get(text_id::kMoreShapes) +
                std::to_string(model.valuelessShapes.size() - kListed);
    return ErrorStop(report.table, StopKind::kDrawingError, text_id::kSimulationNeedsValues,
                     detail);
  }
  const CircuitGraph graph = GraphOf(model, report.table);
  const GraphFindings found = FindHazards(graph);
  const auto ask = [&](int promptId, const std::vector<std::string>& nodes,
                       const std::vector<std::string>& shapes) {
    return Ask(report, promptId, nodes, shapes);
  };
  if (!found.hasGround && !ask(text_id::kNoGround, {}, AllShapes(graph))) return Cancelled();
  if (!found.floatingNodes.empty() &&
      !ask(text_id::kNoDcPath, found.floatingNodes, ShapesOnNodes(graph, found.floatingNodes)))
    return Cancelled();
  if (!found.oneTerminalNodes.empty() && !ask(text_id::kOneTerminalNodes, found.oneTerminalNodes,
                                              ShapesOnNodes(graph, found.oneTerminalNodes)))
    return Cancelled();
  if (analysis.kind == sim::AnalysisKind::kAc && !found.hasAcSource &&
      !ask(text_id::kNoAcSource, {}, SourceShapes(graph)))
    return Cancelled();
  if (analysis.kind == sim::AnalysisKind::kTran && !found.hasChangingSource &&
      !StartsFromZero(analysis) && !ask(text_id::kNoChangingSource, {}, SourceShapes(graph)))
    return Cancelled();
  return std::nullopt;
}

bool AcceptSimulatorWarnings(const sim::Results& results, const Reporter& report) {
  const std::vector<std::string> warnings = sim::SimulatorWarnings(results);
  if (warnings.empty()) return true;
  std::string prompt = report.table.Get(text_id::kSimulatorWarnings);
  AppendList(prompt, warnings, report.table.Get(text_id::kMoreLines));
  prompt += "\n\n" + report.table.Get(text_id::kContinueOrStop);
  return AskToGoOn(report, prompt);
}

}  // namespace tw::simcheck
