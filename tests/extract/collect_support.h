#pragma once

#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace tw::testing {

// Selects `names` (all top-level shapes when empty) and makes the selection the list the
// stage walks, as a run over a plain selection would.
inline void UseSelection(TestRun& run, const std::vector<std::string>& names = {}) {
  if (names.empty()) {
    run.app->SelectAllTopLevel();
  } else if (!run.app->SelectTopLevel(names)) {
    throw std::invalid_argument("fixture lacks a selected shape");
  }
  run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
  run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
  run.ctx.state.shapeListIsGroup = false;
}

inline std::vector<std::string> NodeNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const Node& node : model.nodes) names.push_back(node.shapeName);
  return names;
}

inline std::vector<std::string> ComponentNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const Component& component : model.components) names.push_back(component.shapeName);
  return names;
}

inline std::vector<std::string> ShortNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const ShortCircuit& junction : model.shortCircuits) names.push_back(junction.shapeName);
  return names;
}

inline std::vector<std::string> Members(const ShortCircuit& junction) {
  return junction.gluedShapes;
}

}  // namespace tw::testing
