#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/collect_shapes.h"
#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::SelectionAtQuestion;
using testing::ShownMessage;

ShownMessage Question(const std::string& first, const std::vector<std::string>& shapes) {
  std::string prompt = first;
  for (const auto& shape : shapes) prompt += "\n" + shape;
  return {prompt + "\n\nHit OK to continue or hit Cancel to stop.",
          {},
          MessageStyle::kOkCancel,
          "Tracewright"};
}

const std::string kPartlyGlued =
    "The highlighted elements are glued at fewer connection points than they have terminals:";
const std::string kLooseEnds =
    "The highlighted wires reach a single element terminal and carry no label:";

class LooseEnds : public ::testing::Test {
 protected:
  LooseEnds() { run.ctx.services.messages = &messages; }

  void Convert(ErrorChecking checking, std::initializer_list<Answer> answers) {
    run.Open("extract/fixtures/loose_ends.drafton.json");
    app = run.app.get();
    run.ctx.options.checkErrors = checking;
    run.ctx.options.unnamedPrefix = "N";
    messages.answers.assign(answers.begin(), answers.end());
    run.app->SelectAllTopLevel();
    run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
    run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
    run.Collect();
    ASSERT_TRUE(run.GoesOn());
    run.Resolve();
  }

  const drafton::InProcessApplication* app = nullptr;
  SelectionAtQuestion messages{app};
  testing::TestRun run;
};

// R2 lists no points (its kind needs 2), R3 is glued twice at one point (X1 and Y1 are
// one point), R5 misses its wiper; the diode's kind has no known number. R4's wiper wire
// is an unlabelled stub, R3's second wire too; R5's "OUT" stub is labelled on purpose.
TEST_F(LooseEnds, AsksAboutPartlyGluedElementsThenUnlabelledStubs) {
  Convert(ErrorChecking::kOn, {});

  ASSERT_TRUE(run.GoesOn());
  const std::vector<std::string> partly = {"Resistor.3", "Resistor.4", "Potentiometer.6"};
  const std::vector<std::string> stubs = {"Wire.14", "Wire.18"};
  // The unglued terminals' own nodes are listed under the shapes.
  ShownMessage partlyQuestion = Question(kPartlyGlued, partly);
  partlyQuestion.prompt.insert(partlyQuestion.prompt.find("\n\nHit"),
                               "\nTheir terminals glued to nothing are written on nodes of their "
                               "own:\nNC_R3_2\nNC_R5_2");
  EXPECT_EQ(messages.shown,
            (std::vector<ShownMessage>{partlyQuestion, Question(kLooseEnds, stubs)}));
  EXPECT_EQ(messages.selected, (std::vector<std::vector<std::string>>{partly, stubs}));
}

TEST_F(LooseEnds, CancelStopsBeforeTheSplit) {
  Convert(ErrorChecking::kOn, {Answer::kCancel});

  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(run.ctx.model.components.Find("Potentiometer.5(2)"), nullptr);
}

TEST_F(LooseEnds, NoQuestionWithoutErrorChecking) {
  Convert(ErrorChecking::kOff, {});

  EXPECT_TRUE(run.GoesOn());
  EXPECT_TRUE(messages.shown.empty());
}

// Long lists are cut in the question; every shape stays highlighted.
TEST_F(LooseEnds, NamesTenShapesAndCountsTheRest) {
  std::vector<std::string> wires;
  testing::ModelBuilder build(run.ctx.model);
  for (int k = 1; k <= 12; ++k) {
    const std::string wire = "W" + std::to_string(k);
    build.Wire(wire).Element("Thing." + std::to_string(k), "X" + std::to_string(k), "",
                             {{"Connections.X1", wire}});
    if (k <= 10) wires.push_back(wire);
  }

  run.Resolve();

  ASSERT_EQ(messages.shown.size(), 1u);
  ShownMessage expected = Question(kLooseEnds, wires);
  expected.prompt.insert(expected.prompt.find("\n\nHit"), "\nShapes not listed: 2");
  EXPECT_EQ(messages.shown[0], expected);
}

// Cells of one row are one point; other cells count by their names, and a cell named as a
// row's point ("#1") is that point.
TEST(LooseEndPoints, CountRowsAndOtherCellsByName) {
  struct Case {
    std::string a, b;
    bool onePoint;
  };
  const Case cases[] = {
      {"Connections.X1", "Connections.Y1", true},
      {"Connections.X1", "Connections.X2", false},
      {"Connections.X01", "Connections.Y01", true},
      {"#1", "Connections.Y1", true},
      {"Connections.X1", "#01", false},
      {"Connections.X", "Connections.Y", false},
      {"Connections.X1a", "Connections.Y1a", false},
      {"Prop.Pin", "Prop.Pin", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    testing::TestRun run;
    testing::ModelBuilder(run.ctx.model)
        .Wire("W1", "A")
        .Wire("W2", "B")
        .Element("Resistor.1", "R1", "1k", {{c.a, "W1"}, {c.b, "W2"}});
    run.ctx.model.components.Find("Resistor.1")->neededPoints = 2;
    run.Resolve();
    const std::vector<ShownMessage> partly = {Question(kPartlyGlued, {"Resistor.1"})};
    EXPECT_EQ(run.messages.shown, c.onePoint ? partly : std::vector<ShownMessage>{});
  }
}

}  // namespace
}  // namespace tw
