#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::SelectionAtQuestion;
using testing::ShownMessage;

const std::string kNoValue =
    "The highlighted elements are of a kind that needs a value, and their labels give none; "
    "their netlist lines are written without one:";

// The fixture's shapes, in page order, and whether the question names each: the label's own
// value counts, not what the shape's cells add (the DC source's ripple, the sliders).
struct Shape {
  std::string name;
  bool named;
};
const Shape kShapes[] = {
    {"Resistor.1", true},       {"Capacitor.2", true},
    {"Potentiometer.3", true},  {"DC source.4", true},
    {"Resistor.5", false},      {"Capacitor.6", false},
    {"Potentiometer.7", false}, {"AC source.8", false},
    {"Diode.9", false},  // its kind writes a generic model when unlabelled
};

// One conversion of the fixture (its elements glued in parallel, the potentiometers' wipers
// to each other), every shape selected, with the answers given in order (OK
// once they run out).
class Conversion {
 public:
  Conversion(ErrorChecking checking, const std::vector<Answer>& answers) {
    run.ctx.services.messages = &messages;
    run.Open("extract/fixtures/missing_values.drafton.json");
    app = run.app.get();
    run.ctx.options.checkErrors = checking;
    run.ctx.options.unnamedPrefix = "N";
    messages.answers.assign(answers.begin(), answers.end());
    run.app->SelectAllTopLevel();
    run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
    run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
    if (run.Collect()) run.Resolve();
  }

  // The position of the question about missing values among those shown, or npos.
  std::size_t QuestionAt() const {
    for (std::size_t i = 0; i < messages.shown.size(); ++i)
      if (messages.shown[i].prompt.starts_with(kNoValue)) return i;
    return std::string::npos;
  }

  const drafton::InProcessApplication* app = nullptr;
  SelectionAtQuestion messages{app};
  testing::TestRun run;
};

TEST(MissingValues, NamesAndHighlightsExactlyTheShapesWithoutValue) {
  const Conversion conversion(ErrorChecking::kOn, {});

  ASSERT_TRUE(conversion.run.GoesOn());
  std::vector<std::string> named;
  std::string prompt = kNoValue;
  for (const Shape& shape : kShapes) {
    if (!shape.named) continue;
    named.push_back(shape.name);
    prompt += "\n" + shape.name;
  }
  prompt += "\n\nHit OK to continue or hit Cancel to stop.";
  const std::size_t at = conversion.QuestionAt();
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(conversion.messages.shown[at],
            (ShownMessage{prompt, {}, MessageStyle::kOkCancel, "Tracewright"}));
  EXPECT_EQ(conversion.messages.selected[at], named);
}

TEST(MissingValues, CancelStopsTheRunBeforeTheSplit) {
  const Conversion answeredOk(ErrorChecking::kOn, {});
  const std::size_t at = answeredOk.QuestionAt();
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(answeredOk.run.ctx.model.components.Find("Potentiometer.7(2)"), nullptr);
  std::vector<Answer> answers(at, Answer::kOk);
  answers.push_back(Answer::kCancel);

  const Conversion cancelled(ErrorChecking::kOn, answers);

  EXPECT_FALSE(cancelled.run.GoesOn());
  EXPECT_EQ(cancelled.messages.shown.size(), at + 1);
  EXPECT_EQ(cancelled.run.ctx.model.components.Find("Potentiometer.7(2)"), nullptr);
}

TEST(MissingValues, NoQuestionWithoutErrorChecking) {
  const Conversion conversion(ErrorChecking::kOff, {});

  EXPECT_TRUE(conversion.run.GoesOn());
  EXPECT_EQ(conversion.QuestionAt(), std::string::npos);
}

// Shapes of draw.io drawings: the device table decides, whatever the shape's name says.
TEST(MissingValues, TheDeviceTableDecidesForDrawioParts) {
  struct Case {
    std::string device;
    std::string value;
    bool named;
  };
  const Case cases[] = {
      {"resistor", "", true},       {"potentiometer", "", true}, {"capacitor", "", true},
      {"inductor", "", true},       {"battery", "", true},       {"voltage source", "", true},
      {"current source", "", true}, {"inductor", "10m", false},  {"diode", "", false},
      {"lamp", "", false},          {"ammeter", "", false},      {"npn", "", false},
  };
  testing::TestRun run;
  testing::RecordingMessageBox messages;
  run.ctx.services.messages = &messages;
  run.ctx.options.checkErrors = ErrorChecking::kOn;
  testing::ModelBuilder build(run.ctx.model);
  build.Wire("W1").Wire("W2");
  std::string expected = kNoValue;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Named as a native resistor would be, so only the device can tell them apart.
    const std::string name = "Resistor." + std::to_string(i + 1);
    build.Element(name, "X" + std::to_string(i + 1), cases[i].value,
                  {{"Connections.X1", "W1"}, {"Connections.X2", "W2"}});
    run.ctx.model.components.Find(name)->device = devices::IdOf(cases[i].device);
    if (cases[i].named) expected += "\n" + name;
  }
  expected += "\n\nHit OK to continue or hit Cancel to stop.";

  run.Resolve();

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt, expected);
}

}  // namespace
}  // namespace tw
