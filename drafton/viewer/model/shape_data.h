#pragma once

#include <string>
#include <vector>

#include "drafton/viewer/model/workspace.h"

// What the Shape Data window shows about a shape: its name, text, cells and glue both
// ways, and a hint when it is glued to nothing.
namespace drafton::viewer {

struct ShapeDataSection {
  std::string title;
  std::vector<std::pair<std::string, std::string>> rows;  // label, value
};

struct ShapeDataView {
  std::string heading;  // which shape is shown, or that none is selected
  std::vector<ShapeDataSection> sections;
};

// The first selected shape of the document's selection; no document: nothing selected.
ShapeDataView DescribeSelection(const OpenDocument* doc);

}  // namespace drafton::viewer
