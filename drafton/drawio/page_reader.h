#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "drafton/drawing.h"

namespace tw {
class StringTable;
}

namespace drafton::drawio {

// Numbers shapes across the pages of one document, so that every name is unique in it.
struct NameCounter {
  int next = 1;
};

struct PageResult {
  PageData page;
  std::vector<std::string> defaultSelection;  // electrical shapes and wires, members too
};

// Turns one page's <mxGraphModel> into a Drafton page: shapes named by kind, texts,
// cells, connection points and the glue found from terminals and geometry. A fault
// throws DrawingError naming `where` (the file and the page) and the cell.
PageResult ReadPage(const pugi::xml_node& model, const std::string& pageName,
                    const std::string& where, NameCounter& counter, const tw::StringTable& texts);

}  // namespace drafton::drawio
