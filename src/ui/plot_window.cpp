/*
 * Builds a window that stacks one Qt chart per panel of a plot. The constructor stores the plot,
 * then ChartOf makes each chart from it: axis ranges come from LayOutAxes, and SeriesOf turns each
 * curve into a line series. The X axis kind and the filtering of points both follow the plot's
 * logX flag, so they must stay in step.
 */
#include "ui/plot_window.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "sim/plot_axes.h"

namespace tw::ui {
namespace {

constexpr int kPanelHeight = 300;

// This name hides the Qt namespace inside tw::ui, which is why the code below writes ::Qt.
QString Qt(const std::string& text) { return QString::fromStdString(text); }

// A line series cannot leave a gap, so a point the axes cannot show (NaN, or a frequency
// of zero on a logarithmic axis) is left out.
QLineSeries* SeriesOf(const sim::Curve& curve, bool logX) {
  auto* series = new QLineSeries;
  series->setName(Qt(curve.label));
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(curve.x.size()));
  // Stops at the shorter of the two lists, so an unmatched x or y is dropped.
  for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
    const double x = curve.x[i], y = curve.y[i];
    if (!std::isfinite(x) || !std::isfinite(y) || (logX && x <= 0)) continue;
    points.append(QPointF(x, y));
  }
  series->replace(points);
  return series;
}

}  // namespace

PlotWindow::PlotWindow(sim::Plot plot, const QString& title, QWidget* parent)
    : QWidget(parent, ::Qt::Window), plot_(std::move(plot)) {
  // The window deletes itself on closing, so it must be created with new, and pointers to it do
  // not outlive that.
  setAttribute(::Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  // Counts at least one panel, so an empty plot still gets a window of usable height. Three panels
  // give a minimum height of 600 and a starting height of 900.
  const int panels = static_cast<int>(std::max<std::size_t>(plot_.panels.size(), 1));
  setMinimumSize(480, 200 * panels);
  resize(760, kPanelHeight * panels);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Reads the member, since the parameter has been moved from.
  for (const sim::Panel& panel : plot_.panels) {
    QChart* chart = ChartOf(panel);
    charts_.append(chart);
    // The view takes ownership of the chart; charts_ only refers to it.
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
  }
}

QChart* PlotWindow::ChartOf(const sim::Panel& panel) const {
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(::Qt::AlignRight);
  // The same rounded ranges as the SVG plot of the command line.
  const sim::PanelAxes ranges = sim::LayOutAxes(plot_, panel);
  QAbstractAxis* xAxis = nullptr;
  if (plot_.logX) {
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setMinorTickCount(8);
    // On a logarithmic axis the laid-out limits are exponents: 0 and 3 give a range of 1 to 1000.
    axis->setRange(std::pow(10, ranges.x.low), std::pow(10, ranges.x.high));
    xAxis = axis;
  } else {
    auto* axis = new QValueAxis;
    axis->setRange(ranges.x.low, ranges.x.high);
    // Qt spreads the ticks evenly over the range, both ends included: 5 ticks over 0 to 100 fall
    // at 0, 25, 50, 75 and 100.
    axis->setTickCount(static_cast<int>(ranges.x.ticks.size()));
    axis->setLabelFormat(QStringLiteral("%g"));
    xAxis = axis;
  }
  xAxis->setTitleText(Qt(plot_.xTitle));
  auto* yAxis = new QValueAxis;
  yAxis->setRange(ranges.y.low, ranges.y.high);
  yAxis->setTickCount(static_cast<int>(ranges.y.ticks.size()));
  yAxis->setLabelFormat(QStringLiteral("%g"));
  yAxis->setTitleText(Qt(panel.yTitle));
  chart->addAxis(xAxis, ::Qt::AlignBottom);
  chart->addAxis(yAxis, ::Qt::AlignLeft);
  for (const sim::Curve& curve : panel.curves) {
    QLineSeries* series = SeriesOf(curve, plot_.logX);
    // A series can attach only to axes of its own chart, so the axes and the series are added
    // first.
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
  return chart;
}

}  // namespace tw::ui
