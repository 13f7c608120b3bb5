#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drafton/native/drawing_reader.h"
#include "extract/collect_shapes.h"
#include "extract/collect_support.h"

namespace tw {
namespace {

using testing::ShownMessage;
using testing::TestRun;
using testing::UseSelection;
using Names = std::vector<std::string>;

// Compared as a whole with the messages shown, so wording, absent detail, buttons and title must
// all match.
const ShownMessage kGlueWarning{
    "The highlighted shapes are not glued correctly.\n\nHit OK to continue or hit Cancel to stop.",
    {},
    MessageStyle::kOkCancel,
    "Tracewright"};

// A run over the selection of `names`, as PrepareRun fixes it (one shape: its members).
void PrepareOn(TestRun& run, const Names& names) {
  ASSERT_TRUE(run.app->SelectTopLevel(names));
  run.ctx.options.outputPath =
      (std::filesystem::path(::testing::TempDir()) / "collect.net").string();
  run.Run(PrepareRun);
  ASSERT_TRUE(run.GoesOn());
}

// Opens the drawing but selects nothing, so a test can still set options or queue answers before
// it calls Prepare.
class CollectEndPass : public ::testing::Test {
 protected:
  void SetUp() override { run.Open("extract/fixtures/collect_glue.drafton.json"); }
  void Prepare(const Names& names) { PrepareOn(run, names); }
  TestRun run;
};

TEST(CollectEndPassCases, LeavesOnlyTheUnusedShapesSelectedAndWarns) {
  struct Case {
    Names selection;
    Names left;  // selected afterwards
    bool isGroup;
  };
  const Case cases[] = {
      {{"Resistor.1", "Loose.1", "Wire.1", "Wire.2"}, {"Loose.1"}, false},
      {{"Resistor.1", "Wire.1", "Wire.2"}, {}, false},
      {{"Group.1"}, {"Loose.2"}, true},
      {{"Group.2"}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection.front() + (c.isGroup ? " (group)" : ""));
    TestRun run;
    run.Open("extract/fixtures/collect_glue.drafton.json");
    PrepareOn(run, c.selection);
    ASSERT_EQ(run.ctx.state.shapeListIsGroup, c.isGroup);
    run.progress.calls.clear();
    run.Collect();
    EXPECT_EQ(run.app->SelectedNames(), c.left);
    EXPECT_TRUE(run.GoesOn());
    const auto expected = c.left.empty() ? std::vector<ShownMessage>{} : std::vector{kGlueWarning};
    EXPECT_EQ(run.messages.shown, expected);
    // The progress window hides for the warning only.
    EXPECT_EQ(run.progress.calls, c.left.empty() ? Names{} : Names{"hide"});
    // Screen updating is off for the whole pass, and on again after it.
    EXPECT_EQ(run.app->ScreenupdatingChanges(), 2);
    EXPECT_TRUE(run.app->Screenupdating());
  }
}

// The warning is a real choice: the same selection goes on in the table above, but the queued
// Cancel ends the run after the window has been hidden.
TEST_F(CollectEndPass, CancelOnTheGlueWarningStopsTheRun) {
  run.messages.answers = {Answer::kCancel};
  Prepare({"Resistor.1", "Loose.1", "Wire.1", "Wire.2"});
  run.progress.calls.clear();
  run.Collect();
  EXPECT_EQ(run.messages.shown, std::vector{kGlueWarning});
  EXPECT_EQ(run.progress.calls, Names{"hide"});
  EXPECT_FALSE(run.GoesOn());
}

TEST_F(CollectEndPass, WithoutErrorCheckingTheSelectionStaysAsItWas) {
  run.ctx.options.checkErrors = ErrorChecking::kOff;
  const Names selection = {"Resistor.1", "Loose.1", "Wire.1", "Wire.2"};
  Prepare(selection);
  run.Collect();
  EXPECT_EQ(run.app->SelectedNames(), selection);
  EXPECT_TRUE(run.messages.shown.empty());
  EXPECT_EQ(run.app->ScreenupdatingChanges(), 0);
}

// Counts the yields to the event loop.
class CountingUi : public RunObserver {
 public:
  void Yield() override { ++yields; }
  int yields = 0;
};

// The expected values and labels run in parallel, one entry of each per progress update; yields
// are counted apart because not every update has one.
struct ProgressCase {
  const char* title;
  ErrorChecking checking;
  std::vector<float> values;
  Names labels;
  int yields;
};

TEST(CollectProgress, FiguresOfSevenShapes) {
  const ProgressCase cases[] = {
      {"checking",
       ErrorChecking::kOn,
       // main loop, after it, 2 elements, 5 wires and the junction's node
       {0.8f, 1.6f, 2.4f, 3.2f, 4.0f, 4.8f, 5.6f, 5.6f, 5.95f, 6.3f, 6.44f, 6.58f, 6.72f, 6.86f,
        7.0f},
       {" 10 %", " 20 %", " 30 %", " 45 %", " 55 %", " 65 %", " 80 %", " 80 %", " 85 %", " 90 %",
        " 90 %", " 90 %", " 95 %", " 95 %", " 100 %"},
       7 + 2 + 5},
      {"greyed: the main loop gives up two fifths; the end pass opens past the bar's end",
       ErrorChecking::kGreyed,
       {0.6f, 1.2f, 1.8f, 2.4f, 3.0f, 3.6f, 4.2f, 11.2f, 5.95f, 6.3f, 6.44f, 6.58f, 6.72f, 6.86f,
        7.0f},
       {" 5 %", " 15 %", " 25 %", " 30 %", " 40 %", " 50 %", " 60 %", " 60 %", " 85 %", " 90 %",
        " 90 %", " 90 %", " 95 %", " 95 %", " 100 %"},
       7 + 2 + 5},
      {"not checking",
       ErrorChecking::kOff,
       {1, 2, 3, 4, 5, 6, 7},
       {" 10 %", " 25 %", " 40 %", " 55 %", " 70 %", " 85 %", " 100 %"},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TestRun run;
    CountingUi ui;
    run.ctx.services.observer = &ui;
    run.ctx.options.checkErrors = c.checking;
    run.Open("extract/fixtures/collect_seven.drafton.json");
    UseSelection(run);
    ASSERT_EQ(run.ctx.state.shapeCount, 7);
    run.Collect();
    ASSERT_TRUE(run.messages.shown.empty());
    ASSERT_EQ(run.progress.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_FLOAT_EQ(run.progress.values[i], c.values[i]) << "update " << i;
    EXPECT_EQ(run.progress.labels, c.labels);
    EXPECT_EQ(ui.yields, c.yields);
  }
}

// Group.1 has four members, so the scale ends at 4. The first four updates belong to the main loop
// and are skipped. The end pass starts at 4 * 0.8 = 3.2 and adds 0.2 for each member.
TEST_F(CollectEndPass, GroupProgressRunsFromEightyToAHundredOverTheMembers) {
  Prepare({"Group.1"});
  run.Collect();
  const std::vector<float> endPass(run.progress.values.begin() + 4, run.progress.values.end());
  ASSERT_EQ(endPass.size(), 5u);
  const float expected[] = {3.2f, 3.4f, 3.6f, 3.8f, 4.0f};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(endPass[i], expected[i]);
  EXPECT_EQ(Names(run.progress.labels.begin() + 4, run.progress.labels.end()),
            (Names{" 80 %", " 85 %", " 90 %", " 95 %", " 100 %"}));
}

// A list whose shapes the host cannot hand out.
class BrokenList : public host::ShapeList {
 public:
  int Count() const override { return 2; }
  std::shared_ptr<host::Shape> Item(int) const override {
    throw host::HostError("the drawing was closed");
  }
};

// A list that hands out its first shape at every place, as a host breaking the promise of
// unique names would.
class RepeatingList : public host::ShapeList {
 public:
  explicit RepeatingList(std::shared_ptr<host::ShapeList> inner) : inner_(std::move(inner)) {}
  int Count() const override { return 2; }
  // Places count from 1, so this is the first shape, whatever place was asked for.
  std::shared_ptr<host::Shape> Item(int) const override { return inner_->Item(1); }

 private:
  std::shared_ptr<host::ShapeList> inner_;
};

TEST(CollectHostFailures, ReportTheShapeAndStop) {
  const std::string failed = "Drafton did not answer as expected.";
  const auto hostFailure = [&](const std::string& detail) {
    return ShownMessage{failed, detail, MessageStyle::kStop, "Error"};
  };
  {
    SCOPED_TRACE("a shape that cannot be read");
    TestRun run;
    run.Open("extract/fixtures/collect_sources.drafton.json");
    UseSelection(run);
    run.ctx.state.shapeList = std::make_shared<BrokenList>();
    run.Collect();
    ASSERT_FALSE(run.GoesOn());
    EXPECT_EQ(run.stop->kind, StopKind::kHostFailure);
    EXPECT_EQ(run.messages.shown, (std::vector<ShownMessage>{hostFailure(
                                      "shape 1 of the selection: the drawing was closed")}));
  }
  {
    SCOPED_TRACE("a slider cell that is not a number");
    TestRun run;
    run.Open("extract/fixtures/collect_sources.drafton.json");
    UseSelection(run, {"Resistor.8", "Potentiometer.9"});
    run.Collect();
    EXPECT_FALSE(run.GoesOn());
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].prompt, failed);
    EXPECT_TRUE(
        run.messages.shown[0].detail.value_or("").starts_with("Shape \"Potentiometer.9\": "))
        << run.messages.shown[0].detail.value_or("");
    EXPECT_EQ(run.messages.shown[0].style, MessageStyle::kStop);
    EXPECT_EQ(run.ctx.model.components.Count(), 1u);
  }
  {
    SCOPED_TRACE("two shapes with one name");
    TestRun run;
    run.Open("extract/fixtures/collect_sources.drafton.json");
    UseSelection(run, {"Wire.8"});
    run.ctx.state.shapeList = std::make_shared<RepeatingList>(run.ctx.state.shapeList);
    run.ctx.state.shapeCount = 2;
    run.Collect();
    EXPECT_FALSE(run.GoesOn());
    EXPECT_EQ(run.messages.shown,
              (std::vector<ShownMessage>{
                  hostFailure("Shape \"Wire.8\": another shape of the list has the same name")}));
  }
  {
    SCOPED_TRACE("a member the page cannot find");
    TestRun run;
    run.Open("extract/fixtures/collect_glue.drafton.json");
    UseSelection(run, {"Group.1"});
    // Walked as a plain selection, as a reader that selects members leaves it, while another
    // drawing, whose page has no Resistor.2, has become the active one.
    run.ctx.state.shapeList = run.app->ActiveWindow()->Selection()->Item(1)->Shapes();
    run.ctx.state.shapeCount = 4;
    run.app->Open(drafton::ReadDrawingFile(std::string(TW_FIXTURES) +
                                           "/drafton/fixtures/minimal.drafton.json"));
    run.Collect();
    EXPECT_FALSE(run.GoesOn());
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].prompt, failed);
    EXPECT_TRUE(run.messages.shown[0].detail.value_or("").starts_with("Shape \"Resistor.2\": "))
        << run.messages.shown[0].detail.value_or("");
    EXPECT_TRUE(run.app->Screenupdating());
  }
}

}  // namespace
}  // namespace tw
