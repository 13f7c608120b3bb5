#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "sim/simulation.h"
#include "simcheck/simulation_checks.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::SelectionAtQuestion;

const std::string kNoGround = "The circuit has no ground (node 0)";
const std::string kNoDcPath = "These nodes have no path for direct current to ground";
const std::string kOneTerminal = "These nodes reach a single element terminal";
const std::string kNoAc = "The AC analysis has no source with an AC part";
const std::string kNoChange = "The transient analysis has no source that changes";
const std::string kContinue = "\n\nHit OK to continue or hit Cancel to stop.";

// A drawing converted with every shape selected (error checking off, so that only the
// simulation's own questions are asked), then checked for one analysis.
struct Checked {
  Checked(const std::string& fixture, const std::string& analysis,
          const std::vector<Answer>& answers = {}) {
    run.ctx.services.messages = &messages;
    run.Open(fixture);
    app = run.app.get();
    run.ctx.options.checkErrors = ErrorChecking::kOff;
    run.app->SelectAllTopLevel();
    run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
    run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
    EXPECT_TRUE(run.Collect() && run.Resolve());
    messages.answers.assign(answers.begin(), answers.end());
    stop = simcheck::CheckBeforeSimulating(run.ctx.model, sim::ParseAnalysis(analysis), run.ctx);
  }
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const Message& message : messages.shown) prompts.push_back(message.prompt);
    return prompts;
  }
  const drafton::InProcessApplication* app = nullptr;
  SelectionAtQuestion messages{app};
  testing::TestRun run;
  StageOutcome stop;
};

std::string Fixture(const std::string& name) {
  return "simcheck/fixtures/" + name + ".drafton.json";
}
std::string Example(const std::string& name) { return "../examples/" + name + ".drafton.json"; }

// Each hazard asked about once, naming its nodes and then the shapes on them, which are
// the ones highlighted while it is asked.
TEST(CheckBeforeSimulating, AsksAboutEachHazardNamingNodesAndShapes) {
  struct Case {
    std::string drawing;
    std::string analysis;
    std::string prompt;  // whole, but for the text before the first line break
    std::string start;
    std::vector<std::string> highlighted;
  };
  const Case cases[] = {
      {Fixture("capacitor_only"),
       "op",
       "\nMID\nThe shapes on them:\nCapacitor.3\nCapacitor.4\nWire.105",
       kNoDcPath,
       {"Capacitor.3", "Capacitor.4", "Wire.105"}},
      {Fixture("no_ground"),
       "op",
       "\nDC source.1\nResistor.2",
       kNoGround,
       {"DC source.1", "Resistor.2"}},
      {Fixture("one_terminal"),
       "op",
       "\nEND\nThe shapes on them:\nResistor.3\nWire.104",
       kOneTerminal,
       {"Resistor.3", "Wire.104"}},
      {Example("divider"), "ac dec 10 1 1k", "\nDC source.3", kNoAc, {"DC source.3"}},
      {Example("rc_lowpass"), "tran 1u 1m", "\nAC source.1", kNoChange, {"AC source.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing + " " + c.analysis);
    const Checked checked(c.drawing, c.analysis);
    EXPECT_FALSE(checked.stop.has_value());
    ASSERT_EQ(checked.messages.shown.size(), 1u) << ::testing::PrintToString(checked.Prompts());
    const std::string& prompt = checked.messages.shown[0].prompt;
    EXPECT_TRUE(prompt.starts_with(c.start)) << prompt;
    EXPECT_EQ(prompt.substr(prompt.find('\n')), c.prompt + kContinue);
    EXPECT_EQ(checked.messages.selected[0], c.highlighted);
  }
}

TEST(CheckBeforeSimulating, AsksNothingOfASoundCircuitForItsAnalysis) {
  const std::pair<std::string, std::string> cases[] = {
      {Example("divider"), "op"},
      {Example("rc_lowpass"), "ac dec 10 1 1meg"},
      {Example("rc_lowpass"), "tran 1u 1m uic"},  // a start from zero is a change
      {Fixture("sine_source"), "tran 10u 2m"},
      {Example("potentiometer"), "dc V_V1 0 10 1"},
  };
  for (const auto& [drawing, analysis] : cases) {
    SCOPED_TRACE(drawing + " " + analysis);
    const Checked checked(drawing, analysis);
    EXPECT_FALSE(checked.stop.has_value());
    EXPECT_TRUE(checked.messages.shown.empty()) << ::testing::PrintToString(checked.Prompts());
  }
}

TEST(CheckBeforeSimulating, CancelStopsTheSimulation) {
  const Checked checked(Fixture("no_ground"), "op", {Answer::kCancel});
  ASSERT_TRUE(checked.stop.has_value());
  EXPECT_EQ(checked.stop->kind, StopKind::kCancelled);
}

// Without error checking nothing asked about the missing values, but the simulation still
// refuses them, naming and highlighting each.
TEST(CheckBeforeSimulating, RefusesPartsWithoutAValue) {
  const Checked checked("extract/fixtures/missing_values.drafton.json", "op");
  ASSERT_TRUE(checked.stop.has_value());
  EXPECT_EQ(checked.stop->kind, StopKind::kDrawingError);
  ASSERT_TRUE(checked.stop->message.has_value());
  EXPECT_EQ(checked.stop->message->prompt,
            "The simulation cannot run: these elements are of a kind that needs a value, and "
            "their labels give none:");
  EXPECT_EQ(checked.stop->message->detail,
            "Shape \"Resistor.1\"\nShape \"Capacitor.2\"\nShape \"Potentiometer.3\"\n"
            "Shape \"DC source.4\"");
  EXPECT_EQ(
      checked.app->SelectedNames(),
      (std::vector<std::string>{"Resistor.1", "Capacitor.2", "Potentiometer.3", "DC source.4"}));
}

}  // namespace
}  // namespace tw
