#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::SelectionAtQuestion;

const std::string kUnreadable =
    "The highlighted elements' values are not what a simulator reads as a value";
const std::string kMisread =
    "The simulator reads the highlighted elements' values otherwise than they look";

// The fixture: a source and resistors in parallel, valued 10k, 4k7, ten, 10kk, {2k}, 1O, 1k!.
struct Conversion {
  Conversion(ErrorChecking checking, const std::vector<Answer>& answers) {
    run.ctx.services.messages = &messages;
    run.Open("extract/fixtures/odd_values.drafton.json");
    app = run.app.get();
    run.ctx.options.checkErrors = checking;
    messages.answers.assign(answers.begin(), answers.end());
    run.app->SelectAllTopLevel();
    run.ctx.state.shapeList = run.app->ActiveWindow()->Selection();
    run.ctx.state.shapeCount = run.ctx.state.shapeList->Count();
    if (run.Collect()) run.Resolve();
  }
  std::size_t QuestionAt(const std::string& start) const {
    for (std::size_t i = 0; i < messages.shown.size(); ++i)
      if (messages.shown[i].prompt.starts_with(start)) return i;
    return std::string::npos;
  }
  const drafton::InProcessApplication* app = nullptr;
  SelectionAtQuestion messages{app};
  testing::TestRun run;
};

TEST(UnreadableValues, NameAndHighlightTheShapesAndSayHowNgspiceReadsThem) {
  const Conversion conversion(ErrorChecking::kOn, {});
  ASSERT_TRUE(conversion.run.GoesOn());
  const std::size_t unreadable = conversion.QuestionAt(kUnreadable);
  const std::size_t misread = conversion.QuestionAt(kMisread);
  ASSERT_NE(unreadable, std::string::npos);
  ASSERT_NE(misread, std::string::npos);
  const std::string& first = conversion.messages.shown[unreadable].prompt;
  EXPECT_NE(first.find("\nResistor.4: ten\nResistor.8: 1k!\n\n"), std::string::npos) << first;
  EXPECT_EQ(conversion.messages.selected[unreadable],
            (std::vector<std::string>{"Resistor.4", "Resistor.8"}));
  const std::string& second = conversion.messages.shown[misread].prompt;
  EXPECT_NE(second.find("\nResistor.3: 4k7 is read as 4k (4000); it ignores \"7\"\n"
                        "Resistor.5: 10kk is read as 10k (10000); it ignores \"k\"\n"
                        "Resistor.7: 1O is read as 1 (1); it ignores \"O\"\n\n"),
            std::string::npos)
      << second;
  EXPECT_EQ(conversion.messages.selected[misread],
            (std::vector<std::string>{"Resistor.3", "Resistor.5", "Resistor.7"}));
}

TEST(UnreadableValues, CancelStopsAndNoCheckingAsksNothing) {
  const Conversion cancelled(ErrorChecking::kOn, {Answer::kCancel});
  EXPECT_FALSE(cancelled.run.GoesOn());
  EXPECT_EQ(cancelled.messages.shown.size(), 1u);
  const Conversion unchecked(ErrorChecking::kOff, {});
  EXPECT_TRUE(unchecked.run.GoesOn());
  EXPECT_EQ(unchecked.QuestionAt(kUnreadable), std::string::npos);
  EXPECT_EQ(unchecked.QuestionAt(kMisread), std::string::npos);
}

}  // namespace
}  // namespace tw
