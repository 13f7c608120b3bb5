#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drafton/drawio/container.h"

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

// One page's cells, taken from its <mxGraphModel> so that the XML tree can go.
class PageCells;
struct PageCellsDeleter {
  void operator()(PageCells* cells) const;
};
using PageCellsPtr = std::unique_ptr<PageCells, PageCellsDeleter>;

// Takes one page's cells and links them: every fault of a page's cells is found here and
// throws DrawingError naming `where` (the file and the page) and the cell. What it keeps
// refers to the page's original text, which must outlive it; not to the tree.
PageCellsPtr TakeCells(const RawPage& page, std::string where, const tw::StringTable& texts);

// Turns a page's cells into a Drafton page: shapes named by kind, texts, cells,
// connection points and the glue found from terminals and geometry.
PageResult BuildPage(PageCells& cells, const std::string& pageName, NameCounter& counter);

}  // namespace drafton::drawio
