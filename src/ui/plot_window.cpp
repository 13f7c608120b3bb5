#include "ui/plot_window.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "sim/plot_axes.h"

namespace tw::ui {
namespace {

constexpr std::array<QRgb, 8> kColours{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                       0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
constexpr double kLeft = 70, kRight = 130, kTop = 12, kBottom = 48;

}  // namespace

PlotWindow::PlotWindow(sim::Plot plot, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), plot_(std::move(plot)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setMinimumSize(480, 240 * static_cast<int>(std::max<std::size_t>(plot_.panels.size(), 1)));
  resize(760, 320 * static_cast<int>(std::max<std::size_t>(plot_.panels.size(), 1)));
  setAutoFillBackground(true);
  QPalette paper = palette();
  paper.setColor(QPalette::Window, Qt::white);
  setPalette(paper);
}

void PlotWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (plot_.panels.empty()) return;
  const double height =
      static_cast<double>(this->height()) / static_cast<double>(plot_.panels.size());
  for (std::size_t i = 0; i < plot_.panels.size(); ++i)
    PaintPanel(painter, plot_.panels[i],
               QRectF(0, height * static_cast<double>(i), width(), height));
}

void PlotWindow::PaintPanel(QPainter& painter, const sim::Panel& panel, const QRectF& area) const {
  const sim::PanelAxes axes = sim::LayOutAxes(plot_, panel);
  const QRectF frame(area.left() + kLeft, area.top() + kTop,
                     std::max(10.0, area.width() - kLeft - kRight),
                     std::max(10.0, area.height() - kTop - kBottom));
  auto mapX = [&](double v) { return frame.left() + axes.x.Fraction(v) * frame.width(); };
  auto mapY = [&](double v) { return frame.bottom() - axes.y.Fraction(v) * frame.height(); };
  const QFontMetricsF metrics(painter.font());

  painter.setPen(QColor(0xdd, 0xdd, 0xdd));
  for (double t : axes.x.ticks) {
    const double x = mapX(axes.x.log ? std::pow(10, t) : t);
    painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
  }
  for (double t : axes.y.ticks)
    painter.drawLine(QPointF(frame.left(), mapY(t)), QPointF(frame.right(), mapY(t)));
  painter.setPen(Qt::black);
  painter.drawRect(frame);
  for (double t : axes.x.ticks) {
    const double x = mapX(axes.x.log ? std::pow(10, t) : t);
    const QString label = QString::fromStdString(axes.x.TickLabel(t));
    painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2, frame.bottom() + 16), label);
  }
  for (double t : axes.y.ticks) {
    const QString label = QString::fromStdString(axes.y.TickLabel(t));
    painter.drawText(QPointF(frame.left() - 6 - metrics.horizontalAdvance(label), mapY(t) + 4),
                     label);
  }
  const QString xTitle = QString::fromStdString(plot_.xTitle);
  painter.drawText(
      QPointF(frame.center().x() - metrics.horizontalAdvance(xTitle) / 2, frame.bottom() + 36),
      xTitle);
  painter.save();
  painter.translate(area.left() + 16, frame.center().y());
  painter.rotate(-90);
  const QString yTitle = QString::fromStdString(panel.yTitle);
  painter.drawText(QPointF(-metrics.horizontalAdvance(yTitle) / 2, 0), yTitle);
  painter.restore();

  painter.save();
  painter.setClipRect(frame);
  for (std::size_t c = 0; c < panel.curves.size(); ++c) {
    const sim::Curve& curve = panel.curves[c];
    QPainterPath path;
    bool drawing = false;
    for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
      const double x = mapX(curve.x[i]);
      const double y = mapY(curve.y[i]);
      if (!std::isfinite(x) || !std::isfinite(y)) {
        drawing = false;
        continue;
      }
      if (drawing) {
        path.lineTo(x, y);
      } else {
        path.moveTo(x, y);
        drawing = true;
      }
    }
    painter.setPen(QPen(QColor(kColours[c % kColours.size()]), 1.5));
    painter.drawPath(path);
  }
  painter.restore();
  for (std::size_t c = 0; c < panel.curves.size(); ++c) {
    const double y = frame.top() + 14 + 18 * static_cast<double>(c);
    painter.setPen(QPen(QColor(kColours[c % kColours.size()]), 2));
    painter.drawLine(QPointF(frame.right() + 10, y - 4), QPointF(frame.right() + 30, y - 4));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(frame.right() + 36, y), QString::fromStdString(panel.curves[c].label));
  }
}

}  // namespace tw::ui
