#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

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
bool WaitFor(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(30'000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST_F(Simulate, OperatingPointPutsVoltagesOnWiresAndCurrentsOnElements) {
  StartOn("divider");
  SetFieldText("txtFileName", WorkPath("divider.net"));
  FrmMain& dialog = *program_->MainDialog();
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

  // Simulating again (the run's end leaves its highlight as the selection, as OK does)
  // takes the earlier readings off first.
  drawing_->SelectAllTopLevel();
  dialog.Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return labels_.shown.size() == 2; }));
  EXPECT_GE(labels_.cleared, 1);
}

TEST_F(Simulate, PotentiometerShowsBothHalvesOnItsShape) {
  StartOn("potentiometer");
  SetFieldText("txtFileName", WorkPath("pot.net"));
  program_->MainDialog()->Simulate(sim::AnalysisKind::kOp);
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
  SetFieldText("txtFileName", WorkPath("divider.net"));
  SetFieldText("txtTemplateName", WorkPath("header.txt"));
  program_->MainDialog()->Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !messages_.shown.empty(); }));
  EXPECT_EQ(messages_.shown.front().prompt,
            "The simulation failed at element \"Q_Q9\": could not find a valid modelname.");
  EXPECT_THAT(labels_.shown, IsEmpty());
  EXPECT_EQ(ended_, 0);
}

TEST_F(Simulate, AcSweepAsksForTheRangeAndPlotsTheCheckedNodes) {
  StartOn("rc_lowpass");
  SetFieldText("txtFileName", WorkPath("lp.net"));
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
  program_->MainDialog()->Simulate(sim::AnalysisKind::kAc);
  PlotWindow* plot = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<PlotWindow*>(widget); window && window->isVisible())
        plot = window;
    return plot != nullptr;
  }));
  ASSERT_EQ(plot->Plot().panels.size(), 2u);  // magnitude and phase
  for (const auto& panel : plot->Plot().panels) {
    ASSERT_EQ(panel.curves.size(), 1u);
    EXPECT_EQ(panel.curves[0].label, "OUT");
    EXPECT_EQ(panel.curves[0].x.size(), 51u);
  }
  EXPECT_FALSE(plot->grab().isNull());
  plot->close();
}

TEST_F(Simulate, CancelStopsALongTransientWithoutAMessage) {
  StartOn("rc_lowpass");
  SetFieldText("txtFileName", WorkPath("lp.net"));
  WhenModalNamed("tw::ui::SweepDialog", [](QWidget* window) {
    window->findChild<QLineEdit*>("sweep")->setText("tran 10n 100m");  // minutes of work
    static_cast<QDialog*>(window)->accept();
  });
  FrmMain& dialog = *program_->MainDialog();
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
  ASSERT_TRUE(WaitFor([&] { return !dialog.Simulation().Busy(); }));
  EXPECT_THAT(messages_.shown, IsEmpty());
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<PlotWindow*>(widget), nullptr);
}

}  // namespace
}  // namespace tw::ui::testing
