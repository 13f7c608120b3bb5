#pragma once

#include <QWidget>

#include "sim/svg_plot.h"

namespace tw::ui {

// A sweep's plot in a window of its own: one chart per panel (magnitude and phase for AC,
// voltages for a transient), a coloured line and a legend entry per probed node.
class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  PlotWindow(sim::Plot plot, const QString& title, QWidget* parent = nullptr);
  const sim::Plot& Plot() const { return plot_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintPanel(QPainter& painter, const sim::Panel& panel, const QRectF& area) const;
  sim::Plot plot_;
};

}  // namespace tw::ui
