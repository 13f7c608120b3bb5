#include "drafton/drawio/page_reader.h"

#include <algorithm>

#include "drafton/drawio/cells.h"
#include "drafton/drawio/xml_scanner.h"
#include "model/text.h"

namespace drafton::drawio {

std::string PageNames::Add(const std::string& raw) {
  std::string name = raw;
  std::string folded = tw::FoldKey(name);
  const std::string family = folded;
  int& next = nextNumber_.try_emplace(family, 2).first->second;
  // A number is tried once for each name: the ones given before are skipped for good.
  while (taken_.contains(folded)) {
    name = raw + " (" + std::to_string(next++) + ")";
    folded = tw::FoldKey(name);
  }
  taken_.insert(std::move(folded));
  names_.push_back(name);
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
