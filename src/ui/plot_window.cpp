#include "ui/plot_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QVBoxLayout>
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

// The axis's own ticks and labels, the same as the SVG plot's: a category axis labels
// each tick's place. Its range is the axis's, in decades on a logarithmic one.
QCategoryAxis* LabelledAxis(const sim::Axis& axis) {
  auto* labelled = new QCategoryAxis;
  labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  labelled->setRange(axis.low, axis.high);
  for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
    const QString label = Qt(axis.labels[i]);
    if (!labelled->categoriesLabels().contains(label)) labelled->append(label, axis.ticks[i]);
  }
  return labelled;
}

// The first curves in the colours of the SVG plot; the rest grey, out of the legend, which
// counts them under a series of no points.
void AddSeries(QChart* chart, const sim::Panel& panel, bool logX, QAbstractAxis* x,
               QAbstractAxis* y) {
  for (std::size_t c = 0; c < panel.curves.size(); ++c) {
    QLineSeries* series = SeriesOf(panel.curves[c], logX);
    series->setPen(QPen(QColor(sim::CurveColour(c)), c < sim::kNamedCurves ? 1.5 : 1));
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    if (c >= sim::kNamedCurves)
      for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
  }
  if (panel.curves.size() > sim::kNamedCurves) {
    auto* more = new QLineSeries;
    more->setName(QStringLiteral("and %1 more").arg(panel.curves.size() - sim::kNamedCurves));
    more->setPen(QPen(::Qt::transparent));
    chart->addSeries(more);
    more->attachAxis(x);
    more->attachAxis(y);
  }
}

}  // namespace

PlotWindow::PlotWindow(sim::Plot plot, const QString& title, QWidget* parent)
    : QWidget(parent, ::Qt::Window), plot_(std::move(plot)) {
  setAttribute(::Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  const int panels = static_cast<int>(std::max<std::size_t>(plot_.panels.size(), 1));
  setMinimumSize(480, 200 * panels);
  resize(760, kPanelHeight * panels);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const sim::Panel& panel : plot_.panels) {
    QChart* chart = ChartOf(panel);
    charts_.append(chart);
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view);
    connect(chart, &QChart::plotAreaChanged, this, &PlotWindow::AlignPlotAreas);
  }
}

// Each chart's left margin grows by what its plot area lies right of the rightmost one, so
// that one x position is one value in every panel.
void PlotWindow::AlignPlotAreas() {
  if (aligning_ || charts_.size() < 2) return;
  aligning_ = true;
  qreal left = 0;
  for (QChart* chart : charts_) left = std::max(left, chart->plotArea().left());
  for (QChart* chart : charts_) {
    const qreal behind = left - chart->plotArea().left();
    if (behind < 0.5) continue;
    QMargins margins = chart->margins();
    margins.setLeft(margins.left() + static_cast<int>(std::lround(behind)));
    chart->setMargins(margins);
  }
  aligning_ = false;
}

QChart* PlotWindow::ChartOf(const sim::Panel& panel) const {
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(::Qt::AlignRight);
  // The same ranges, ticks and labels as the SVG plot of the command line.
  const sim::PanelAxes ranges = sim::LayOutAxes(plot_, panel);
  QAbstractAxis* xAxis = nullptr;
  if (plot_.logX) {
    // The series are placed by a logarithmic axis, which cannot take labels of our own; it
    // is hidden under a category axis over the same decades that shows them.
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setRange(std::pow(10, ranges.x.low), std::pow(10, ranges.x.high));
    axis->setVisible(false);
    xAxis = axis;
    chart->addAxis(axis, ::Qt::AlignBottom);
    QCategoryAxis* labels = LabelledAxis(ranges.x);
    labels->setTitleText(Qt(plot_.xTitle));
    chart->addAxis(labels, ::Qt::AlignBottom);
  } else {
    xAxis = LabelledAxis(ranges.x);
    xAxis->setTitleText(Qt(plot_.xTitle));
    chart->addAxis(xAxis, ::Qt::AlignBottom);
  }
  QCategoryAxis* yAxis = LabelledAxis(ranges.y);
  yAxis->setTitleText(Qt(panel.yTitle));
  chart->addAxis(yAxis, ::Qt::AlignLeft);
  AddSeries(chart, panel, plot_.logX, xAxis, yAxis);
  return chart;
}

}  // namespace tw::ui
