#pragma once

#include <QPainter>
#include <QString>

#include "drafton/viewer/page_layout.h"
#include "drafton/viewer/shape_painter.h"

namespace drafton::viewer {

// An annotation on a label beside its shape: above the middle of a line, to the right of a
// 2-D shape. Its type keeps one size at every zoom, so that readings stay readable.
void PaintAnnotation(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
                     const QString& text);

}  // namespace drafton::viewer
