#include <gtest/gtest.h>

#include <string>

#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "simcheck/transient_proposal.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

TEST(SpiceNumberText, WritesThreeDigitsAndAScale) {
  const std::pair<double, const char*> cases[] = {
      {5e-3, "5m"},   {2.5e-6, "2.5u"}, {1.5915e6, "1.59meg"}, {100, "100"},  {0.02, "20m"},
      {999.96, "1k"}, {4e-9, "4n"},     {12.34, "12.3"},       {2e-15, "2f"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(simcheck::SpiceNumberText(value), text) << value;
}

std::string ProposalFor(const std::string& drawing) {
  testing::TestRun run;
  run.Open(drawing);
  run.ctx.options.checkErrors = ErrorChecking::kOff;
  run.app->SelectAllTopLevel();
  run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
  run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
  EXPECT_TRUE(run.Collect() && run.Resolve());
  return simcheck::ProposedTransient(run.ctx.model, run.ctx.table);
}

// Five periods of a 1 kHz sine (its 1k and 100n would make 0.5 ms); five time constants of
// the low-pass's 1k and 1u; a divider has neither.
TEST(ProposedTransient, SpansPeriodsOrTimeConstantsOfTheCircuit) {
  EXPECT_EQ(ProposalFor("simcheck/fixtures/sine_source.drafton.json"), "tran 20u 5m");
  EXPECT_EQ(ProposalFor("../examples/rc_lowpass.drafton.json"), "tran 20u 5m");
  EXPECT_EQ(ProposalFor("../examples/divider.drafton.json"), "tran 1u 10m");
}

}  // namespace
}  // namespace tw
