#include "drafton/drawio/drawio_reader.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <system_error>

#include "base/fold_key.h"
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

// `owned`, when given, holds `bytes` and is emptied as soon as nothing views it any more.
DrawingData ReadDrawio(std::string_view bytes, const std::string& sourceName, std::string* owned,
                       std::uint64_t limit) {
  const tw::StringTable texts;
  DrawingData drawing;
  drawing.name = DocumentName(sourceName);
  // Every page's cells first, in page order, so that the XML trees can go before the
  // pages are built; all faults of cells are found while taking them. The plain form is
  // read without a tree at all.
  std::optional<drawio::ScannedPages> scanned = drawio::ScanPages(bytes, sourceName, texts);
  drawio::Pages pages;  // the texts of inflated pages outlive the cells that view them
  if (!scanned) {
    pages = drawio::ReadPages(bytes, sourceName,
                              static_cast<std::size_t>(std::min<std::uint64_t>(limit, SIZE_MAX)));
    scanned.emplace();
    for (const drawio::RawPage& raw : pages.pages) {
      const std::string name = scanned->names.Add(raw.name);
      scanned->cells.push_back(
          drawio::TakeCells(raw, sourceName + ": page " + Quoted(name), texts));
    }
    pages.ReleaseTrees();
  } else if (owned) {
    // The plain form's cells view the text; with their own copies it goes before the model
    // is built.
    for (const drawio::PageCellsPtr& cells : scanned->cells) drawio::DetachCells(*cells, bytes);
    std::string().swap(*owned);
  }
  drawio::NameCounter counter;
  for (std::size_t i = 0; i < scanned->cells.size(); ++i) {
    drawio::PageResult result = drawio::BuildPage(*scanned->cells[i], scanned->names[i], counter);
    scanned->cells[i].reset();
    if (drawing.pages.empty()) {
      drawing.selection.reserve(result.defaultPlaces.size());
      for (const std::size_t place : result.defaultPlaces)
        drawing.selection.push_back(ShapeEnd::At(static_cast<std::uint32_t>(place)));
    }
    drawing.pages.push_back(std::move(result.page));
  }
  drawing.activePage = 0;
  return drawing;
}

DrawingData ReadDrawioGuarded(std::string_view bytes, const std::string& sourceName,
                              std::string* owned, std::uint64_t limit) {
  // Memory grows with the inflated drawing; running out of it is a fault of the file's size.
  try {
    return ReadDrawio(bytes, sourceName, owned, limit);
  } catch (const std::bad_alloc&) {
    throw DrawingError(sourceName + ": too large to read: out of memory");
  } catch (const std::length_error&) {
    throw DrawingError(sourceName + ": too large to read");
  }
}

}  // namespace

bool IsDrawioContent(std::string_view bytes) { return drawio::LooksLikeDrawio(bytes); }

DrawingData ReadDrawioText(std::string_view bytes, const std::string& sourceName,
                           std::uint64_t limit) {
  return ReadDrawioGuarded(bytes, sourceName, nullptr, limit);
}

DrawingData ReadDrawioOwnedText(std::string& bytes, const std::string& sourceName,
                                std::uint64_t limit) {
  return ReadDrawioGuarded(bytes, sourceName, &bytes, limit);
}

SourceCells::SourceCells(const DrawingData& drawing) {
  // Sized first, so that neither list is copied while it grows.
  Sizes sizes;
  for (const auto& page : drawing.pages) Measure(page.shapes, sizes);
  texts_.reserve(sizes.bytes);
  entries_.reserve(sizes.entries);
  for (const auto& page : drawing.pages) Collect(page.shapes);
}

void SourceCells::Measure(std::span<const ShapeData> shapes, Sizes& sizes) {
  for (const auto& shape : shapes) {
    if (!shape.Geometry().sourceId.empty()) {
      const Entry entry = EntryOf(shape, 0);
      sizes.bytes += entry.nameSize + entry.idSize + entry.textSize;
      ++sizes.entries;
    }
    Measure(shape.members, sizes);
  }
}

// Shapes read from draw.io cells in depth-first order. Only the beginning of a text is ever
// shown (a label may be megabytes long).
void SourceCells::Collect(std::span<const ShapeData> shapes) {
  for (const auto& shape : shapes) {
    if (!shape.Geometry().sourceId.empty()) Add(shape);
    Collect(shape.members);
  }
}

SourceCells::Entry SourceCells::EntryOf(const ShapeData& shape, std::size_t at) {
  // Names and ids are kept up to 4 GiB each; a drawing file is far smaller.
  Entry entry;
  entry.at = at;
  entry.nameSize = static_cast<std::uint32_t>(std::min<std::size_t>(shape.name.size(), UINT32_MAX));
  entry.idSize = static_cast<std::uint32_t>(
      std::min<std::size_t>(shape.Geometry().sourceId.size(), UINT32_MAX));
  entry.textSize = static_cast<std::uint8_t>(std::min(shape.text.size(), kShownText + 1));
  return entry;
}

void SourceCells::Add(const ShapeData& shape) {
  const Entry entry = EntryOf(shape, texts_.size());
  texts_.append(shape.name, 0, entry.nameSize)
      .append(shape.Geometry().sourceId, 0, entry.idSize)
      .append(shape.text, 0, entry.textSize);
  entries_.push_back(entry);
}

// The table is made on the first question: most runs ask none.
const SourceCells::Entry* SourceCells::Find(std::string_view shapeName) const {
  if (entries_.empty()) return nullptr;
  if (byName_.Size() == 0) {
    byName_.Reserve(entries_.size());
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      const std::string_view name = Name(entries_[e]);
      // Names are unique in a document, so the first one counts.
      byName_.Insert(tw::FoldedHash(name), static_cast<std::uint32_t>(e), [&](std::uint32_t known) {
        return tw::FoldedEqual(Name(entries_[known]), name);
      });
    }
  }
  const tw::FoldedName key(shapeName);
  const std::uint32_t e = byName_.Find(
      key.Hash(), [&](std::uint32_t known) { return key.Matches(Name(entries_[known])); });
  return e == tw::HashIndex::kNone ? nullptr : &entries_[e];
}

std::string SourceCells::CellId(const std::string& shapeName) const {
  const Entry* entry = Find(shapeName);
  return entry ? std::string(Id(*entry)) : std::string();
}

std::string SourceCells::Describe(const std::string& shapeName) const {
  const Entry* entry = Find(shapeName);
  if (entry == nullptr) return {};
  // At most kShownText bytes, cut between characters, control characters made visible.
  const auto shown = [](std::string_view text) {
    std::size_t cut = std::min(text.size(), kShownText);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    std::string out = tw::VisibleText(text.substr(0, cut));
    if (cut < text.size()) out += "...";
    return out;
  };
  std::string out = "draw.io cell " + Quoted(shown(Id(*entry)));
  if (entry->textSize > 0) out += ", " + Quoted(shown(Text(*entry)));
  return out;
}

}  // namespace drafton
