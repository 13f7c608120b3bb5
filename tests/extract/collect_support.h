/*
 * Helpers that set up and read back shape collection in tests. UseSelection puts a selection of
 * the opened drawing into the run's state, which the stage then walks; the other functions flatten
 * the resulting Circuit into plain name lists, in the order of its collections, so that a test can
 * compare them with one expected vector.
 */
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
  run.ctx.State.ShapeList = run.app->ActiveWindow()->Selection();
  // The count is read from the list just stored, so the two agree; change them together.
  run.ctx.State.ShapeCount = run.ctx.State.ShapeList->Count();
  run.ctx.State.ShapeListIsGroup = false;
}

inline std::vector<std::string> NodeNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const Node& node : model.Nodes) names.push_back(node.ShapeName);
  return names;
}

inline std::vector<std::string> ComponentNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const Component& component : model.Components) names.push_back(component.szShapeName);
  return names;
}

inline std::vector<std::string> ShortNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const ShortCCT& junction : model.ShortCircuits) names.push_back(junction.szShapeName);
  return names;
}

inline std::vector<std::string> Members(const ShortCCT& junction) {
  std::vector<std::string> names;
  // GetNode counts from 1, so the last index is iConnectionCount itself and a count of 0 gives an
  // empty list.
  for (std::int32_t i = 1; i <= junction.iConnectionCount; ++i)
    names.push_back(junction.GetNode(i));
  return names;
}

}  // namespace tw::testing
