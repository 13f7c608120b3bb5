#include "drafton/drawio/page_reader.h"

#include <algorithm>

#include "drafton/drawio/cells.h"
#include "drafton/drawio/xml_scanner.h"
#include "model/text.h"

namespace drafton::drawio {

std::string UniquePageName(const std::vector<std::string>& taken, const std::string& raw) {
  std::string name = raw;
  // Page names must differ; a repeated one gets a number, as in the editor's tabs.
  for (int n = 2;
       std::any_of(taken.begin(), taken.end(),
                   [&](const std::string& p) { return tw::FoldKey(p) == tw::FoldKey(name); });
       ++n)
    name = raw + " (" + std::to_string(n) + ")";
  return name;
}

std::optional<ScannedPages> ScanPages(std::string_view text, const std::string& source,
                                      const tw::StringTable& texts) {
  return detail::ScanPlainText(text, source, texts);
}

void PageCellsDeleter::operator()(PageCells* cells) const { delete cells; }

PageCellsPtr TakeCells(const RawPage& page, std::string where, const tw::StringTable& texts) {
  PageCellsPtr cells(new PageCells(std::move(where), page.source, texts));
  cells->Take(page.model);
  return cells;
}

void DetachCells(PageCells& cells, std::string_view text) { cells.Detach(text); }

PageResult BuildPage(PageCells& cells, const std::string& pageName, NameCounter& counter) {
  return cells.Read(pageName, counter);
}

}  // namespace drafton::drawio
