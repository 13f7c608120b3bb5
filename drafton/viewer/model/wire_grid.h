#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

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
  void File(std::uint32_t segment);
  std::uint64_t Key(double x, double y) const;

  std::vector<Segment> segments_;
  // Segment indexes by cell; looked up, never walked.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace drafton::viewer
