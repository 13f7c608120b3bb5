#include "drafton/drawio_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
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
  drawio::NameCounter counter;
  for (const drawio::RawPage& raw : pages.pages) {
    std::string name = raw.name;
    // Page names must differ; a repeated one gets a number, as in the editor's tabs.
    for (int n = 2;
         std::any_of(drawing.pages.begin(), drawing.pages.end(),
                     [&](const PageData& p) { return tw::FoldKey(p.name) == tw::FoldKey(name); });
         ++n)
      name = raw.name + " (" + std::to_string(n) + ")";
    drawio::PageResult result =
        drawio::ReadPage(raw.model, name, sourceName + ": page " + Quoted(name), counter, texts);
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

DrawingData ReadAnyDrawingFile(const std::filesystem::path& path) {
  const std::string source = path.string();
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0)
    throw DrawingError(source + ": cannot open: " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw DrawingError(source + ": cannot read: not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxDrawingFileSize)
    throw DrawingError(source + ": cannot read: the file is larger than 1 GiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DrawingError(source + ": cannot open: " + std::strerror(errno));
  // The first bytes tell the formats apart; a native drawing goes to its own reader.
  std::string bytes(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), 4096), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (!IsDrawioContent(bytes)) return ReadDrawingFile(path);
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    throw DrawingError(source + ": too large to read: out of memory");
  }
  const std::size_t head = static_cast<std::size_t>(in.gcount());
  in.read(bytes.data() + head, static_cast<std::streamsize>(bytes.size() - head));
  bytes.resize(head + static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw DrawingError(source + ": cannot read: " + std::strerror(errno));
  return ReadDrawioText(bytes, source);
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
  const auto shown = [](std::string_view text) {
    std::string out;
    for (char c : text.substr(0, kShownText))
      out += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
    if (text.size() > kShownText) out += "...";
    return out;
  };
  std::string out = "draw.io cell " + Quoted(shown(it->second.id));
  if (!it->second.text.empty()) out += ", " + Quoted(shown(it->second.text));
  return out;
}

}  // namespace drafton
