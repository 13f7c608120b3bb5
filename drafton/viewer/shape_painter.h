#pragma once

#include <array>
#include <cstdint>

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QStaticText>

#include "drafton/viewer/model/page_layout.h"

// Draws one placed shape: a recognisable symbol for the common circuit shapes (by how
// the name begins), an outline for the others, a line for a 1-D shape, and the text.
namespace drafton::viewer {

struct PaintScale {
  double pixelsPerMm = 4;
  Point origin;  // the page point at the widget's top left
  QRectF clip;   // the area being painted, in widget coordinates; empty: everything
  QPointF Map(Point p) const {
    return {(p.x - origin.x) * pixelsPerMm, (p.y - origin.y) * pixelsPerMm};
  }
  QRectF Map(const Rect& r) const {
    return {Map(Point{r.x, r.y}), QSizeF(r.w * pixelsPerMm, r.h * pixelsPerMm)};
  }
};

// The radius of the mark of a line's end that is glued to nothing, in pixels.
inline constexpr double kLooseMarkRadius = 5;

void PaintShape(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
                bool selected);

// The font of shape texts at a zoom.
QFont TextFont(const QFont& base, const PaintScale& scale);
// The side of its shape a text stands on. Usually above a line or a wide shape and right of
// a tall one; a text shape's text is always inside its box.
enum class TextSide : std::uint8_t { kAbove, kRight, kBelow, kLeft };
// The sides to try, in order: the usual one, its opposite, then the other two.
std::array<TextSide, 4> TextSides(const PlacedShape& shape, const PaintScale& scale);
// Where a text of `size` pixels is drawn on that side of the shape, in widget coordinates.
QRectF TextPlace(const PlacedShape& shape, const PaintScale& scale, QSizeF size, TextSide side);
// True when PaintText draws a text for the shape.
bool HasDrawnText(const PlacedShape& shape);
// Draws the shape's text, laid out once in `text` (empty: laid out now, in the painter's font).
void PaintText(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
               QStaticText& text, TextSide side);

}  // namespace drafton::viewer
