#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "sim/plot_axes.h"
#include "ui/plot_window.h"
#include "ui/simulate_command.h"
#include "ui/sweep_dialog.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Simulate = ProgramFixture;

// Runs the event loop until `done` holds; ngspice answers on a worker thread.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 30'000) {
  const QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST_F(Simulate, OperatingPointPutsVoltagesOnWiresAndCurrentsOnElements) {
  StartOn("divider");
  SetFieldText("outputField", WorkPath("divider.net"));
  MainDialog& dialog = *program_->MainWindow();
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !labels_.shown.empty(); }));
  EXPECT_THAT(messages_.shown, IsEmpty());  // no completion dialog, no error
  EXPECT_EQ(ended_, 0);                     // and the program goes on
  std::map<std::string, std::string> byShape;
  for (const auto& label : labels_.shown.front()) byShape[label.shapeName] = label.text;
  // Each wire shows its node's voltage; the ground's wires 0 V.
  std::map<std::string, int> texts;
  for (const auto& [shape, text] : byShape) ++texts[text];
  EXPECT_GE(texts["3.333 V"], 1);
  EXPECT_GE(texts["5.000 V"], 1);
  EXPECT_GE(texts["0 V"], 1);
  EXPECT_EQ(texts["1.667 mA"], 2);   // both resistors
  EXPECT_EQ(texts["-1.667 mA"], 1);  // the source

  // The circuit stays selected, so that Simulating again needs no new selection; that
  // takes the earlier readings off first.
  const std::vector<std::string> circuit = drawing_->SelectedNames();
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return labels_.shown.size() == 2; }));
  EXPECT_THAT(messages_.shown, IsEmpty());
  EXPECT_GE(labels_.cleared, 1);
  EXPECT_EQ(labels_.shown[1], labels_.shown[0]);
  EXPECT_EQ(drawing_->SelectedNames(), circuit);
}

// A run that stops leaves its highlight as the selection, since it points at the fault; the
// next Simulate then runs on what the user selects.
TEST_F(Simulate, AFailedRunKeepsItsHighlight) {
  StartOn("divider");
  SetFieldText("outputField", WorkPath("divider.net"));
  ASSERT_TRUE(drawing_->SelectTopLevel(
      {"DC source.3", "Resistor.4", "Resistor.6", "Ground.7", "Wire.5", "Wire.8", "Wire.9"}));
  MainDialog& dialog = *program_->MainWindow();
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt, "The highlighted shapes are not glued correctly.");
  EXPECT_EQ(drawing_->SelectedNames(), std::vector<std::string>{"Wire.10"});
  EXPECT_FALSE(dialog.Simulation().Busy());
  EXPECT_THAT(labels_.shown, IsEmpty());

  drawing_->SelectAllTopLevel();
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !labels_.shown.empty(); }));
  EXPECT_EQ(drawing_->SelectedNames().size(), 8u);
}

TEST_F(Simulate, PotentiometerShowsBothHalvesOnItsShape) {
  StartOn("potentiometer");
  SetFieldText("outputField", WorkPath("pot.net"));
  program_->MainWindow()->Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !labels_.shown.empty(); }));
  bool both = false;
  for (const auto& label : labels_.shown.front())
    if (label.text.find("RT_") != std::string::npos && label.text.find("RB_") != std::string::npos)
      both = true;
  EXPECT_TRUE(both);
}

TEST_F(Simulate, AFailedSimulationSaysWhyAndKeepsTheDialog) {
  StartOn("divider");
  QFile header(WorkPath("header.txt"));
  ASSERT_TRUE(header.open(QIODevice::WriteOnly));
  header.write("Q_Q9 IN 0 OUT NOSUCH\n");
  header.close();
  SetFieldText("outputField", WorkPath("divider.net"));
  SetFieldText("headerField", WorkPath("header.txt"));
  MainDialog& dialog = *program_->MainWindow();
  bool progressUnderTheBox = true;
  messages_.onShow = [&](const Message&) {
    progressUnderTheBox = dialog.findChild<QProgressDialog*>() != nullptr;
  };
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !messages_.shown.empty(); }));
  EXPECT_FALSE(progressUnderTheBox);  // the progress window has gone when the box opens
  EXPECT_EQ(messages_.shown.front().prompt,
            "The simulation failed. ngspice's reason, after the element, node or netlist line it "
            "blames:");
  EXPECT_EQ(messages_.shown.front().detail, "\"Q_Q9\": could not find a valid modelname.");
  EXPECT_THAT(labels_.shown, IsEmpty());
  EXPECT_EQ(ended_, 0);
}

TEST_F(Simulate, AcSweepAsksForTheRangeAndPlotsTheCheckedNodes) {
  StartOn("rc_lowpass");
  SetFieldText("outputField", WorkPath("lp.net"));
  WhenModalNamed("tw::ui::SweepDialog", [](QWidget* window) {
    auto* nodes = window->findChild<QListWidget*>("nodes");
    ASSERT_EQ(nodes->count(), 2);  // IN and OUT, the labelled nodes
    nodes->item(0)->setCheckState(Qt::Unchecked);
    auto* sweep = window->findChild<QLineEdit*>("sweep");
    sweep->setText("tran 1u 1m");  // the wrong kind is refused with a reason
    static_cast<QDialog*>(window)->accept();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>("problem")->text(), "An AC sweep starts with \"ac\".");
    sweep->setText("ac dec 10 1 100k");
    static_cast<QDialog*>(window)->accept();
  });
  program_->MainWindow()->Simulate(sim::AnalysisKind::kAc);
  PlotWindow* plot = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<PlotWindow*>(widget); window && window->isVisible())
        plot = window;
    return plot != nullptr;
  }));
  // Magnitude and phase, each with the one checked node over 51 frequencies.
  const QList<QChart*> charts = plot->Charts();
  ASSERT_EQ(charts.size(), 2);
  for (QChart* chart : charts) {
    ASSERT_EQ(chart->series().size(), 1);
    auto* series = qobject_cast<QLineSeries*>(chart->series().front());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name(), "OUT");
    EXPECT_EQ(series->count(), 51);
  }
  EXPECT_EQ(charts[0]->axes(Qt::Vertical).front()->titleText(), "magnitude (dB)");
  EXPECT_EQ(charts[1]->axes(Qt::Vertical).front()->titleText(), "phase (deg)");
  EXPECT_EQ(charts[0]->axes(Qt::Horizontal).front()->type(), QAbstractAxis::AxisTypeLogValue);
  EXPECT_FALSE(plot->grab().isNull());
  plot->close();
}

TEST(PlotWindow, TransientVoltagesOverTimeOnALinearAxis) {
  // The flag after the axis title selects a logarithmic horizontal axis; false gives the
  // QValueAxis expected below.
  sim::Plot plot{"time (s)", false, {{"voltage (V)", {}}}};
  plot.panels[0].curves = {{"IN", {0, 1e-3, 2e-3}, {0, 1, 1}},
                           {"OUT", {0, 1e-3, 2e-3}, {0, 0.6, 0.9}}};
  PlotWindow window(plot, "Transient");
  ASSERT_EQ(window.Charts().size(), 1);
  QChart* chart = window.Charts().front();
  ASSERT_EQ(chart->series().size(), 2);
  EXPECT_EQ(chart->series()[0]->name(), "IN");
  EXPECT_EQ(chart->series()[1]->name(), "OUT");
  EXPECT_EQ(qobject_cast<QLineSeries*>(chart->series()[1])->at(2), QPointF(2e-3, 0.9));
  auto* time = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->titleText(), "time (s)");
  // The axis only has to cover the data from 0 to 2 ms, so it may reach further to end on round
  // numbers.
  EXPECT_LE(time->min(), 0);
  EXPECT_GE(time->max(), 2e-3);
}

// Labels of very different widths on the two panels' y axes ("-80" against "1.25k"): the
// plot areas still start at one x, and each axis is labelled with the plot's own ticks.
TEST(PlotWindow, PanelsShareTheirLeftEdgeAndTheSvgPlotsTicks) {
  sim::Plot plot{"frequency (Hz)", true, {{"magnitude (dB)", {}}, {"phase (deg)", {}}}};
  plot.panels[0].curves = {{"OUT", {10, 100, 1000}, {0, -3, -80}}};
  plot.panels[1].curves = {{"OUT", {10, 100, 1000}, {-1250, 0, 1250}}};
  PlotWindow window(plot, "AC sweep");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QList<QChart*> charts = window.Charts();
  ASSERT_EQ(charts.size(), 2);
  QTest::qWait(50);
  EXPECT_NEAR(charts[0]->plotArea().left(), charts[1]->plotArea().left(), 0.5);
  EXPECT_GT(charts[0]->plotArea().width(), 100);
  for (int p = 0; p < 2; ++p) {
    const sim::PanelAxes axes = sim::LayOutAxes(plot, plot.panels[static_cast<std::size_t>(p)]);
    QStringList expected;
    for (const std::string& label : axes.y.labels) expected << QString::fromStdString(label);
    auto* y = qobject_cast<QCategoryAxis*>(charts[p]->axes(Qt::Vertical).front());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->categoriesLabels(), expected);
  }
  auto* frequency = qobject_cast<QCategoryAxis*>(charts[0]->axes(Qt::Horizontal).back());
  ASSERT_NE(frequency, nullptr);
  EXPECT_EQ(frequency->categoriesLabels(), (QStringList{"10", "100", "1k"}));
}

// A logarithmic axis cannot place a frequency of zero, and a series cannot leave a gap:
// such points are left out rather than drawn at a wrong place.
TEST(PlotWindow, LeavesOutPointsTheAxesCannotShow) {
  sim::Plot plot{"frequency (Hz)", true, {{"magnitude (dB)", {}}}};
  // The first point falls out for its frequency of 0 and the third for its NaN value, which leaves
  // 10 Hz and 1000 Hz.
  plot.panels[0].curves = {{"OUT", {0, 10, 100, 1000}, {0, -1, std::nan(""), -20}}};
  PlotWindow window(plot, "AC sweep");
  auto* series = qobject_cast<QLineSeries*>(window.Charts().front()->series().front());
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->points(), (QList<QPointF>{{10, -1}, {1000, -20}}));
}

TEST_F(Simulate, CancelStopsALongTransientWithoutAMessage) {
  StartOn("rc_lowpass");
  SetFieldText("outputField", WorkPath("lp.net"));
  WhenModalNamed("tw::ui::SweepDialog", [](QWidget* window) {
    auto* sweep = window->findChild<QLineEdit*>("sweep");
    // Five of the low-pass's 1 ms time constants, proposed from the circuit.
    EXPECT_EQ(sweep->text(), "tran 20u 5m");
    // Nine million steps, just under the point limit: far longer than the test waits; from
    // zero, since the source does not change.
    sweep->setText("tran 10n 90m uic");
    static_cast<QDialog*>(window)->accept();
  });
  MainDialog& dialog = *program_->MainWindow();
  dialog.Simulate(sim::AnalysisKind::kTran);
  ASSERT_TRUE(dialog.Simulation().Busy());
  QProgressDialog* progress = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    progress = dialog.findChild<QProgressDialog*>();
    return progress != nullptr && progress->isVisible();
  }));
  auto* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  // Cancel ends ngspice's worker at once (bench/simulate_bench measures it): 10 s is slack.
  ASSERT_TRUE(WaitFor([&] { return !dialog.Simulation().Busy(); }, 10'000));
  EXPECT_THAT(messages_.shown, IsEmpty());
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<PlotWindow*>(widget), nullptr);
}

}  // namespace
}  // namespace tw::ui::testing
