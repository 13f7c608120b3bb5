#pragma once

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
// Where a text of `size` pixels is drawn for the shape, in widget coordinates.
QRectF TextPlace(const PlacedShape& shape, const PaintScale& scale, QSizeF size);
// True when PaintText draws a text for the shape.
bool HasDrawnText(const PlacedShape& shape);
// Draws the shape's text, laid out once in `text` (empty: laid out now, in the painter's font).
void PaintText(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
               QStaticText& text);

}  // namespace drafton::viewer
