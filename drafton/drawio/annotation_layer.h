#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// A copy of a draw.io drawing with a layer of Tracewright's findings on one page: every
// page and cell kept, the layer replaced when the copy is annotated again.
namespace drafton::drawio {

// The attribute that marks the layer (on its <object>); the reader never takes the layer's
// cells as drawing, whatever the layer is named.
inline constexpr std::string_view kLayerAttribute = "tracewrightLayer";
inline constexpr std::string_view kLayerName = "Tracewright";

struct AnnotationMark {
  enum class Kind { kText, kOutline, kDot };
  Kind kind = Kind::kText;
  double x = 0, y = 0, width = 0, height = 0;  // px, in the page's frame
  std::string text;                            // what a text mark shows
  std::string tooltip;                         // shown on hovering; empty for none
  std::string colour = "#000000";              // "#RRGGBB"
};

// The drawing `bytes` (any draw.io container) as .drawio text, the page at `pageIndex` (in
// file order) given a layer of `marks` in place of any layer of this kind it had. Compressed
// pages stay compressed; the others are written as they were read. Throws DrawingError
// naming `source` when the drawing cannot be read.
std::string AnnotatedDrawing(std::string_view bytes, std::size_t pageIndex,
                             std::span<const AnnotationMark> marks, const std::string& source);

}  // namespace drafton::drawio
