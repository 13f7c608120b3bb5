#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "drafton/drawio/container.h"

#include "drafton/model/drawing.h"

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
  std::vector<std::size_t> defaultPlaces;     // their places on the page, one for each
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

// The pages' names, each unique ignoring letter case: a repeated name gets a number, as in
// the editor's tabs ("a", "a (2)", "a (3)"). Each name remembers the number it reached, so that
// a file of many pages of one name costs no search through the numbers already given.
class PageNames {
 public:
  std::string Add(const std::string& raw);
  const std::vector<std::string>& Names() const { return names_; }
  const std::string& operator[](std::size_t page) const { return names_[page]; }

 private:
  std::vector<std::string> names_;                   // in file order
  std::unordered_set<std::string> taken_;            // folded
  std::unordered_map<std::string, int> nextNumber_;  // by folded raw name
};

struct ScannedPages {
  PageNames names;
  std::vector<PageCellsPtr> cells;
};

// The pages of a drawing in the plain form the editor writes, read straight from its text
// without an XML tree, cells taken and linked; nothing when the text is in any other form
// (the caller then reads it through the tree, which gives the same pages, and any XML fault
// its place). A fault of a cell throws DrawingError as TakeCells does, once the whole text
// is known to be well-formed. What it keeps refers to `text`, which must outlive it.
std::optional<ScannedPages> ScanPages(std::string_view text, const std::string& source,
                                      const tw::StringTable& texts);

// Makes the cells keep their own copies of what they view in `text` (ids and labels), so that
// the text can go before the pages are built.
void DetachCells(PageCells& cells, std::string_view text);

// Turns a page's cells into a Drafton page: shapes named by kind, texts, cells,
// connection points and the glue found from terminals and geometry.
PageResult BuildPage(PageCells& cells, const std::string& pageName, NameCounter& counter);

}  // namespace drafton::drawio
