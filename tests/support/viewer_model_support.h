#pragma once

#include <string>
#include <vector>

#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/model/workspace.h"

namespace drafton::viewer::testing {

inline const std::string kViewerDrawing =
    std::string(TW_FIXTURES) + "/drafton/fixtures/viewer.drafton.json";

inline std::vector<std::string> SelectedNames(const OpenDocument& doc) {
  std::vector<std::string> names;
  for (const ShapeImpl* shape : doc.state->selection.Snapshot()) names.push_back(shape->Name());
  return names;
}

inline ShapeImpl& ShapeNamed(const OpenDocument& doc, const std::string& name) {
  for (std::size_t p = 0; p < doc.state->PageCount(); ++p) {
    if (ShapeImpl* shape = doc.state->PageAt(p).Find(name)) return *shape;
  }
  throw std::runtime_error("no shape " + name);
}

}  // namespace drafton::viewer::testing
