#pragma once

#include <QList>
#include <QWidget>

#include "sim/svg_plot.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace tw::ui {

// A sweep's plot in a window of its own, drawn with Qt Charts: one chart per panel
// (magnitude and phase for AC, voltages over time for a transient), a line series named
// after each probed node, with the SVG plot's ticks, labels and colours. The panels' plot
// areas share their left edge.
class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  PlotWindow(sim::Plot plot, const QString& title, QWidget* parent = nullptr);
  const sim::Plot& Plot() const { return plot_; }
  // The charts, top to bottom, in the order of the plot's panels.
  QList<QChart*> Charts() const { return charts_; }

 private:
  QChart* ChartOf(const sim::Panel& panel) const;
  void AlignPlotAreas();
  sim::Plot plot_;
  QList<QChart*> charts_;
  bool aligning_ = false;
};

}  // namespace tw::ui
