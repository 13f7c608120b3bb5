#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "drafton/model/drawing.h"

namespace tw::cli {

// What the command line keeps of a drawing's shapes once the drawing is the run's: where
// each shape lies (in draw.io's pixels) and the drawing checks it carries.
struct ShapeFact {
  std::string name;
  std::string cellId;  // the draw.io cell; empty for a shape the reader made
  bool hasBox = false, hasLine = false;
  drafton::Point at, size;           // px, when hasBox
  std::vector<drafton::Point> path;  // px, begin to end, when hasLine
  std::uint8_t endsGluedByGeometry = 0;
  std::vector<std::string> checks;  // drawing check texts: the shape's text, its properties
};

struct PageFacts {
  std::string name;
  std::size_t index = 0;          // in file order
  std::vector<ShapeFact> shapes;  // depth first, in page order
  const ShapeFact* Find(const std::string& shapeName) const;

 private:
  friend PageFacts FactsOf(const drafton::PageData& page, std::size_t index);
  std::unordered_map<std::string, std::size_t> byName_;
};

PageFacts FactsOf(const drafton::PageData& page, std::size_t index);

struct DrawingFacts {
  std::vector<PageFacts> pages;
  std::size_t activePage = 0;  // the drawing's own
  // The page a run converts: the one named (letter case ignored), else the active page.
  const PageFacts* Converted(const std::string& pageName) const;
};

DrawingFacts FactsOf(const drafton::DrawingData& drawing);

}  // namespace tw::cli
