#include <gtest/gtest.h>

#include <QLabel>

#include "ui/run_progress_dialog.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

struct Seen {
  QString label;
  double fraction;
  bool progressVisible;
  bool mainVisible;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << '"' << seen.label.toStdString() << "\" " << seen.fraction
       << (seen.progressVisible ? " shown" : " hidden") << (seen.mainVisible ? " main" : "");
}

// Passes every call on to the program's own observer and notes what the progress window
// shows each time the run lets it repaint.
class WatchingUi : public RunObserver {
 public:
  WatchingUi(DialogProgram& program) : program_(program), inner_(program.Observer()) {}
  void RunStarting() override { inner_.RunStarting(); }
  void ChecksDone() override {
    inner_.ChecksDone();
    Note();
  }
  void MessageShowing() override { inner_.MessageShowing(); }
  void MessageShown() override { inner_.MessageShown(); }
  void Yield() override {
    inner_.Yield();
    Note();
  }
  void RunEnding() override { inner_.RunEnding(); }
  void RunEnded(bool written) override { inner_.RunEnded(written); }
  std::vector<Seen> seen;

 private:
  void Note() {
    RunProgressDialog* window = program_.Progress().Window();
    ASSERT_NE(window, nullptr);
    seen.push_back({window->LabelText(), window->ShownFraction(), window->isVisible(),
                    program_.MainWindow()->isVisible()});
  }
  DialogProgram& program_;
  QtRunObserver& inner_;
};

using ProgressWindow = ProgramFixture;

// The divider has 8 shapes: 4 elements (the ground among them) and 4 wires. With error
// checking on, the main loop fills 80 %, the elements 80 to 90 % and the wires the rest.
TEST_F(ProgressWindow, FollowsTheFiguresOfASmallDrawing) {
  StartOn("divider");
  SetFieldText("outputField", WorkPath("divider.net"));
  WatchingUi watching(*program_);
  program_->UseObserver(watching);
  WhenModalNamed("completionDialog", [](QWidget* done) { done->hide(); });
  Click("okButton");

  const std::vector<Seen> expected = {
      {"0 %", 0.0, false, false},  // after the checks, just before the window shows
      {" 10 %", 0.1, true, false},   {" 20 %", 0.2, true, false},   {" 30 %", 0.3, true, false},
      {" 40 %", 0.4, true, false},   {" 50 %", 0.5, true, false},   {" 60 %", 0.6, true, false},
      {" 70 %", 0.7, true, false},   {" 80 %", 0.8, true, false},   {" 80 %", 0.825, true, false},
      {" 85 %", 0.85, true, false},  {" 85 %", 0.875, true, false}, {" 90 %", 0.9, true, false},
      {" 90 %", 0.925, true, false}, {" 95 %", 0.95, true, false},  {" 95 %", 0.975, true, false},
      {" 100 %", 1.0, true, false},
  };
  ASSERT_EQ(watching.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(watching.seen[i].label, expected[i].label) << i;
    EXPECT_NEAR(watching.seen[i].fraction, expected[i].fraction, 1e-4) << i;
    EXPECT_EQ(watching.seen[i].progressVisible, expected[i].progressVisible) << i;
    EXPECT_FALSE(watching.seen[i].mainVisible) << i;
  }
  EXPECT_EQ(program_->Progress().Window(), nullptr);
  EXPECT_EQ(ended_, 1);
}

// Error checking off: the main loop fills the whole bar; 8 shapes in steps of 12.5 %.
TEST_F(ProgressWindow, WithoutErrorCheckingTheMainLoopFillsTheBar) {
  config_.WriteSettingsFile("[Paths]\nErrorChecking=0\n");
  StartOn("divider");
  SetFieldText("outputField", WorkPath("divider.net"));
  WatchingUi watching(*program_);
  program_->UseObserver(watching);
  WhenModalNamed("completionDialog", [](QWidget* done) { done->hide(); });
  Click("okButton");

  const char* labels[] = {"0 %",   " 10 %", " 25 %", " 35 %", " 50 %",
                          " 60 %", " 75 %", " 85 %", " 100 %"};
  ASSERT_EQ(watching.seen.size(), std::size(labels));
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    EXPECT_EQ(watching.seen[i].label, labels[i]) << i;
    EXPECT_NEAR(watching.seen[i].fraction, static_cast<double>(i) / 8.0, 1e-4) << i;
  }
}

// After a failed check the run still goes through hiding the main dialog and loading the
// progress window, empty, before the main dialog comes back.
TEST_F(ProgressWindow, AFailedCheckShowsItEmptyForAMoment) {
  StartOn("divider");
  drawing_->SelectTopLevel({});
  SetFieldText("outputField", WorkPath("divider.net"));
  WatchingUi watching(*program_);
  program_->UseObserver(watching);
  Click("okButton");

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt, "You should select a valid circuit diagram first.");
  ASSERT_EQ(watching.seen.size(), 1u);
  EXPECT_EQ(watching.seen[0], (Seen{"0 %", 0.0, false, false}));
  EXPECT_EQ(program_->Progress().Window(), nullptr);
  EXPECT_TRUE(program_->MainWindow()->isVisible());
}

TEST(ProgressDialog, IsTopmostWithoutButtonsAndThePercentageGrowsFromItsLeftEdge) {
  RunProgressDialog window{StringTable()};
  EXPECT_EQ(window.windowTitle(), "Progress");
  ExpectFixedTopmost(window, false);
  ASSERT_NE(window.findChild<QWidget*>("progressBar"), nullptr);

  // The percentage keeps its left edge and grows with its text.
  auto* percent = window.findChild<QLabel*>("percentage");
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->text(), "0 %");
  const QPoint place = percent->pos();
  const int narrow = percent->width();
  window.SetLabel(" 100 %");
  EXPECT_EQ(percent->pos(), place);
  EXPECT_GT(percent->width(), narrow);

  // Range 0..7 in single precision; a value outside it leaves the bar where it was.
  window.SetRange(0, 7);
  window.SetValue(5.6f);
  EXPECT_NEAR(window.ShownFraction(), 0.8, 1e-4);
  window.SetValue(9);
  EXPECT_NEAR(window.ShownFraction(), 0.8, 1e-4);
  EXPECT_FLOAT_EQ(window.Value(), 5.6f);
}

}  // namespace
}  // namespace tw::ui::testing
