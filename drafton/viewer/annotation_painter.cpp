#include "drafton/viewer/annotation_painter.h"

#include <QFontMetricsF>

namespace drafton::viewer {
namespace {

constexpr double kFontPixels = 11;
constexpr double kPadding = 2;
constexpr double kGap = 4;

}  // namespace

namespace {

QFont AnnotationFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(static_cast<int>(kFontPixels));
  return font;
}

}  // namespace

QRectF AnnotationPlace(const PlacedShape& shape, const PaintScale& scale, const QString& text,
                       const QFont& base) {
  const QFontMetricsF metrics(AnnotationFont(base));
  const QSizeF size(metrics.horizontalAdvance(text) + 2 * kPadding,
                    metrics.height() + 2 * kPadding);
  QPointF topLeft;
  if (shape.data != nullptr && shape.data->oneD) {
    const QPointF a = scale.Map(shape.begin);
    const QPointF b = scale.Map(shape.end);
    const QPointF middle = (a + b) / 2;
    topLeft = {middle.x() - size.width() / 2, middle.y() + kGap};
  } else {
    // The shape's own text stands above or to the right, and its wires leave from its
    // ends: left of a tall shape, below a wide one.
    const QRectF box = scale.Map(shape.box);
    if (box.width() > box.height()) {
      topLeft = {box.center().x() - size.width() / 2, box.bottom() + kGap};
    } else {
      topLeft = {box.left() - kGap - size.width(), box.center().y() - size.height() / 2};
    }
  }
  return {topLeft, size};
}

void PaintAnnotation(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
                     const QString& text) {
  painter.save();
  painter.setFont(AnnotationFont(painter.font()));
  const QRectF label = AnnotationPlace(shape, scale, text, painter.font());
  painter.setPen(QPen(QColor(0x1f, 0x4e, 0x9a), 1));
  painter.setBrush(QColor(0xff, 0xf8, 0xc4, 230));
  painter.drawRoundedRect(label, 3, 3);
  painter.drawText(label, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace drafton::viewer
