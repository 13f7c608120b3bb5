#include "drafton/drawio_reader.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <system_error>

#include "drafton/drawing_reader.h"
#include "drafton/drawio/container.h"
#include "drafton/drawio/page_reader.h"
#include "model/text.h"
#include "run/string_table.h"

namespace drafton {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string DocumentName(const std::string& sourceName) {
  std::string name = std::filesystem::path(sourceName).filename().string();
  for (std::string_view suffix :
       {".drawio.svg", ".drawio.png", ".drawio", ".xml", ".svg", ".png"}) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      name.resize(name.size() - suffix.size());
      break;
    }
  }
  return name;
}

constexpr std::size_t kShownText = 40;

// Shapes read from draw.io cells; names are unique in a document, so the first one counts.
// Only the beginning of a text is ever shown (a label may be megabytes long).
void CollectSourceCells(const std::vector<ShapeData>& shapes,
                        std::unordered_map<std::string, SourceCells::Entry>& into) {
  for (const auto& shape : shapes) {
    if (!shape.sourceId.empty())
      into.emplace(tw::FoldKey(shape.name),
                   SourceCells::Entry{shape.sourceId, shape.text.substr(0, kShownText + 1)});
    CollectSourceCells(shape.members, into);
  }
}

DrawingData ReadDrawio(std::string_view bytes, const std::string& sourceName) {
  drawio::Pages pages = drawio::ReadPages(bytes, sourceName);
  const tw::StringTable texts;
  DrawingData drawing;
  drawing.name = DocumentName(sourceName);
  // Every page's cells first, in page order, so that the XML trees can go before the
  // pages are built; all faults of cells are found while taking them.
  std::vector<std::string> names;
  std::vector<drawio::PageCellsPtr> cells;
  names.reserve(pages.pages.size());
  cells.reserve(pages.pages.size());
  for (const drawio::RawPage& raw : pages.pages) {
    std::string name = raw.name;
    // Page names must differ; a repeated one gets a number, as in the editor's tabs.
    for (int n = 2;
         std::any_of(names.begin(), names.end(),
                     [&](const std::string& p) { return tw::FoldKey(p) == tw::FoldKey(name); });
         ++n)
      name = raw.name + " (" + std::to_string(n) + ")";
    cells.push_back(drawio::TakeCells(raw, sourceName + ": page " + Quoted(name), texts));
    names.push_back(std::move(name));
  }
  pages.ReleaseTrees();
  drawio::NameCounter counter;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    drawio::PageResult result = drawio::BuildPage(*cells[i], names[i], counter);
    cells[i].reset();
    if (drawing.pages.empty()) drawing.selection = std::move(result.defaultSelection);
    drawing.pages.push_back(std::move(result.page));
  }
  drawing.activePage = 0;
  return drawing;
}

}  // namespace

bool IsDrawioContent(std::string_view bytes) { return drawio::LooksLikeDrawio(bytes); }

DrawingData ReadDrawioText(std::string_view bytes, const std::string& sourceName) {
  // Memory grows with the inflated drawing; running out of it is a fault of the file's size.
  try {
    return ReadDrawio(bytes, sourceName);
  } catch (const std::bad_alloc&) {
    throw DrawingError(sourceName + ": too large to read: out of memory");
  } catch (const std::length_error&) {
    throw DrawingError(sourceName + ": too large to read");
  }
}

DrawingData ReadAnyDrawingFile(const std::filesystem::path& path, std::uint64_t limit) {
  // Both formats are read by the bounded reader, so they share one limit.
  const std::string bytes = ReadDrawingBytes(path, limit);
  if (!IsDrawioContent(bytes)) return ReadDrawingFileBytes(bytes, path);
  DrawingData drawing = ReadDrawioText(bytes, path.string());
  drawing.filePath = path.string();
  return drawing;
}

SourceCells::SourceCells(const DrawingData& drawing) {
  for (const auto& page : drawing.pages) CollectSourceCells(page.shapes, byName_);
}

std::string SourceCells::CellId(const std::string& shapeName) const {
  const auto it = byName_.find(tw::FoldKey(shapeName));
  return it == byName_.end() ? std::string() : it->second.id;
}

std::string SourceCells::Describe(const std::string& shapeName) const {
  const auto it = byName_.find(tw::FoldKey(shapeName));
  if (it == byName_.end()) return {};
  // At most kShownText bytes, cut between characters, control characters made visible.
  const auto shown = [](std::string_view text) {
    std::size_t cut = std::min(text.size(), kShownText);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    std::string out = tw::VisibleText(text.substr(0, cut));
    if (cut < text.size()) out += "...";
    return out;
  };
  std::string out = "draw.io cell " + Quoted(shown(it->second.id));
  if (!it->second.text.empty()) out += ", " + Quoted(shown(it->second.text));
  return out;
}

}  // namespace drafton
