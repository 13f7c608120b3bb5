#include "drawing_facts.h"

#include <variant>

#include "base/fold_key.h"
#include "model/text.h"

namespace tw::cli {
namespace {

constexpr double kPxPerMm = 96 / 25.4;

drafton::Point Px(drafton::Point mm) { return {mm.x * kPxPerMm, mm.y * kPxPerMm}; }

// An Edit Data property's cell: "Prop.<key>.Value".
bool IsProperty(const std::string& cell) {
  return cell.starts_with("Prop.") && cell.ends_with(".Value");
}

void Add(const drafton::ShapeData& shape, std::vector<ShapeFact>& into) {
  ShapeFact& fact = into.emplace_back();
  const drafton::ShapeGeometry& geometry = shape.Geometry();
  fact.name = shape.name;
  fact.cellId = geometry.sourceId;
  fact.hasBox = shape.hasBox;
  fact.hasLine = shape.hasLine;
  fact.at = Px(geometry.at);
  fact.size = Px(geometry.size);
  fact.endsGluedByGeometry = geometry.endsGluedByGeometry;
  if (shape.hasLine) {
    fact.path.push_back(Px(geometry.begin));
    for (const drafton::Point bend : geometry.bends) fact.path.push_back(Px(bend));
    fact.path.push_back(Px(geometry.end));
  }
  if (!shape.hasLine && ReadsAsDrawingCheck(shape.text))
    fact.checks.push_back(TrimBlanks(shape.text));
  for (const drafton::NamedCell& cell : shape.cells) {
    const auto* text = std::get_if<std::string>(&cell.value);
    if (text != nullptr && IsProperty(cell.name) && ReadsAsDrawingCheck(*text))
      fact.checks.push_back(TrimBlanks(*text));
  }
  for (const drafton::ShapeData& member : shape.members) Add(member, into);
}

}  // namespace

const ShapeFact* PageFacts::Find(const std::string& shapeName) const {
  const auto found = byName_.find(shapeName);
  return found == byName_.end() ? nullptr : &shapes[found->second];
}

PageFacts FactsOf(const drafton::PageData& page, std::size_t index) {
  PageFacts facts;
  facts.name = page.name;
  facts.index = index;
  for (const drafton::ShapeData& shape : page.shapes) Add(shape, facts.shapes);
  for (std::size_t i = 0; i < facts.shapes.size(); ++i)
    facts.byName_.emplace(facts.shapes[i].name, i);
  return facts;
}

const PageFacts* DrawingFacts::Converted(const std::string& pageName) const {
  if (pageName.empty()) return activePage < pages.size() ? &pages[activePage] : nullptr;
  for (const PageFacts& page : pages)
    if (FoldKey(page.name) == FoldKey(pageName)) return &page;
  return nullptr;
}

DrawingFacts FactsOf(const drafton::DrawingData& drawing) {
  DrawingFacts facts;
  for (std::size_t i = 0; i < drawing.pages.size(); ++i)
    facts.pages.push_back(FactsOf(drawing.pages[i], i));
  facts.activePage = drawing.activePage;
  return facts;
}

}  // namespace tw::cli
