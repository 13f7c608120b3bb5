#pragma once

#include <cstdint>
#include <vector>

#include "base/hash_index.h"
#include "drafton/viewer/model/page_layout.h"

namespace drafton::viewer {

// A page's lines filed by the cells of a coarse grid that they pass through, so that a
// text's place can be checked against the wires near it without a walk over every line.
class WireGrid {
 public:
  explicit WireGrid(const PageLayout& layout);
  // True when a segment of a line other than the shape `except` crosses `area`.
  bool Crosses(const Rect& area, std::uint32_t except) const;

 private:
  struct Segment {
    Point a, b;
    std::uint32_t id;
  };
  struct Filed {
    std::uint64_t cell;
    std::uint32_t segment;
    auto operator<=>(const Filed&) const = default;
  };
  void File(std::uint32_t segment);

  std::vector<Segment> segments_;
  std::vector<Filed> cells_;   // sorted by cell, so that a cell's segments lie together
  tw::HashIndex firstOfCell_;  // each cell's first place in cells_
};

}  // namespace drafton::viewer
