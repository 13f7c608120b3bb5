#pragma once

#include <QPainter>
#include <QString>

#include "drafton/viewer/model/page_layout.h"
#include "drafton/viewer/shape_painter.h"

namespace drafton::viewer {

// An annotation on a label beside its shape, clear of the shape's own text: below the
// middle of a line, left of a tall 2-D shape and below a wide one. Its type keeps one size at every
// zoom, so that readings stay readable.
void PaintAnnotation(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
                     const QString& text);
// Where PaintAnnotation draws the label, in widget coordinates, with the painter's font `base`.
QRectF AnnotationPlace(const PlacedShape& shape, const PaintScale& scale, const QString& text,
                       const QFont& base);

}  // namespace drafton::viewer
