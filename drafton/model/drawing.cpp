#include "drafton/model/drawing.h"

#include <algorithm>

namespace drafton {
namespace {

// Cell names found by a scan before the hash table is asked.
constexpr std::size_t kScannedCells = 16;

std::uint32_t ScanOrAdd(std::vector<std::string>& cells, std::string_view name) {
  const auto found = std::find(cells.begin(), cells.end(), name);
  if (found != cells.end()) return static_cast<std::uint32_t>(found - cells.begin());
  cells.emplace_back(name);
  return static_cast<std::uint32_t>(cells.size() - 1);
}

std::uint32_t NameEnd(std::vector<std::string>& names, std::string_view name) {
  names.emplace_back(name);
  return static_cast<std::uint32_t>(names.size() - 1);
}

void AddPlaces(std::span<const ShapeData> shapes, std::vector<const ShapeData*>& byPlace) {
  for (const ShapeData& shape : shapes) {
    byPlace.push_back(&shape);
    AddPlaces(shape.members, byPlace);
  }
}

}  // namespace

void PageData::AddConnect(std::string_view from, std::string_view fromCell, std::string_view to,
                          std::string_view toCell) {
  Connect& connect = connects.emplace_back();
  connect.from = ShapeEnd::Named(NameEnd(endNames, from));
  connect.to = ShapeEnd::Named(NameEnd(endNames, to));
  connect.fromCell = ScanOrAdd(glueCells, fromCell);
  connect.toCell = ScanOrAdd(glueCells, toCell);
}

void PageData::AddConnect(std::uint32_t fromPlace, std::string_view fromCell, std::uint32_t toPlace,
                          std::string_view toCell) {
  connects.push_back({ShapeEnd::At(fromPlace), ShapeEnd::At(toPlace),
                      ScanOrAdd(glueCells, fromCell), ScanOrAdd(glueCells, toCell)});
}

GlueCellTable::GlueCellTable(std::vector<std::string>& cells) : cells_(cells) {
  for (std::size_t i = kScannedCells; i < cells_.size(); ++i)
    more_.emplace(cells_[i], static_cast<std::uint32_t>(i));
}

std::uint32_t GlueCellTable::IndexOf(std::string_view name) {
  const std::size_t scanned = std::min(cells_.size(), kScannedCells);
  for (std::size_t i = 0; i < scanned; ++i) {
    if (cells_[i] == name) return static_cast<std::uint32_t>(i);
  }
  if (cells_.size() > kScannedCells) {
    if (const auto it = more_.find(name); it != more_.end()) return it->second;
  }
  const auto index = static_cast<std::uint32_t>(cells_.size());
  cells_.emplace_back(name);
  if (index >= kScannedCells) more_.emplace(cells_.back(), index);
  return index;
}

std::vector<const ShapeData*> ShapesByPlace(const PageData& page) {
  std::vector<const ShapeData*> byPlace;
  AddPlaces(page.shapes, byPlace);
  return byPlace;
}

std::string_view EndName(const PageData& page, std::span<const ShapeData* const> byPlace,
                         ShapeEnd end) {
  if (end.IsNamed()) {
    return end.NameIndex() < page.endNames.size() ? page.endNames[end.NameIndex()]
                                                  : std::string_view();
  }
  return end.Place() < byPlace.size() ? byPlace[end.Place()]->name : std::string_view();
}

void DrawingData::Select(std::string_view shapeName) {
  selection.push_back(ShapeEnd::Named(NameEnd(selectionNames, shapeName)));
}

std::vector<std::string> DrawingData::SelectedNames() const {
  std::vector<std::string> names;
  if (selection.empty()) return names;
  const auto byPlace = activePage < pages.size() ? ShapesByPlace(pages[activePage])
                                                 : std::vector<const ShapeData*>();
  for (const ShapeEnd end : selection) {
    if (end.IsNamed()) {
      names.push_back(end.NameIndex() < selectionNames.size() ? selectionNames[end.NameIndex()]
                                                              : std::string());
    } else {
      names.push_back(end.Place() < byPlace.size() ? byPlace[end.Place()]->name : std::string());
    }
  }
  return names;
}

}  // namespace drafton
