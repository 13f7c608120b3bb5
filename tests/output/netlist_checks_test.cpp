#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/locales.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

// In a locale whose character set lacks some characters, "?" in their place would join
// nodes or elements silently: names stop the run, values are a question.
namespace tw {
namespace {

namespace fs = std::filesystem;
using testing::ShownMessage;

const std::string kPrevious = "previous netlist\r\n";

class CharsetChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    latin1_ = testing::LocaleWithCharset("en_US", "ISO-8859-1");
    if (!latin1_)
      GTEST_SKIP() << "no ISO-8859-1 locale, and localedef (package locales) is missing";
  }

  // Converts one page of the fixture under `locale`; the output starts as kPrevious.
  void Convert(const std::string& page, const std::string& locale, std::int16_t checking = 1,
               std::vector<Answer> answers = {}) {
    run_.emplace();
    run_->Open("output/fixtures/charset.drafton.json");
    ASSERT_TRUE(run_->app->SetActivePage(page));
    run_->app->SelectAllTopLevel();
    run_->ctx.Options.OutputPath = (scratch_.path() / "out.net").string();
    run_->ctx.Options.CheckErrors = checking;
    run_->messages.answers.assign(answers.begin(), answers.end());
    std::ofstream(run_->ctx.Options.OutputPath, std::ios::binary) << kPrevious;
    const testing::ScopedLcAll lcAll(locale);
    run_->stop = GenerateNetlist(run_->ctx);
  }
  std::string Written() const {
    std::stringstream content;
    content << std::ifstream(run_->ctx.Options.OutputPath, std::ios::binary).rdbuf();
    return content.str();
  }
  std::vector<ShownMessage>& Shown() { return run_->messages.shown; }

  testing::ScratchDir scratch_{"charset"};
  std::optional<std::string> latin1_;
  std::optional<testing::TestRun> run_;
};

TEST_F(CharsetChecks, NamesTheCharacterSetLacksStopTheRun) {
  const std::string prompt =
      "The following name cannot be written in the character set of the netlist";
  const std::pair<const char*, std::string> cases[] = {
      // "N😀" and "N😁" would both be "N?": one node.
      {"Labels", "Shape \"Wire.5\": N\xF0\x9F\x98\x80, U+1F600"},
      {"Designation",
       "Shape \"Resistor.3\": R\xCE\xA9"
       "2, U+03A9"},
  };
  for (const auto& [page, expected] : cases) {
    SCOPED_TRACE(page);
    Convert(page, *latin1_, 0);
    ASSERT_FALSE(run_->GoesOn());
    EXPECT_EQ(run_->stop->kind, StopKind::kDrawingError);
    EXPECT_EQ(Shown(),
              (std::vector<ShownMessage>{{prompt, expected, MessageStyle::kStop, "Error"}}));
    EXPECT_EQ(Written(), kPrevious);
  }
}

TEST_F(CharsetChecks, ValuesTheCharacterSetLacksAreOneQuestionWithTheirShapesHighlighted) {
  const ShownMessage question{
      "The following value cannot be written exactly in the character set of the netlist\n\n"
      "Shape \"Resistor.2\": 1k\xCE\xA9, U+03A9\n\nHit OK to continue or hit Cancel to stop.",
      {},
      MessageStyle::kOkCancel,
      "Tracewright"};

  Convert("Value", *latin1_, 1, {Answer::kCancel});
  EXPECT_EQ(run_->stop, StageOutcome(Cancelled()));
  EXPECT_EQ(Shown(), std::vector<ShownMessage>{question});
  EXPECT_EQ(run_->app->SelectedNames(), (std::vector<std::string>{"Resistor.2", "Resistor.3"}));
  EXPECT_EQ(Written(), kPrevious);

  // OK writes what the set holds: "Ä" exactly, "?" for the omega.
  Convert("Value", *latin1_, 1, {Answer::kOk});
  EXPECT_TRUE(run_->GoesOn());
  EXPECT_EQ(Shown(), std::vector<ShownMessage>{question});
  EXPECT_NE(Written().find("R_R2          \xC4 0 10k?\r\n"), std::string::npos) << Written();

  // Without error checking there is no question.
  Convert("Value", *latin1_, 0);
  EXPECT_TRUE(run_->GoesOn());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CharsetChecks, Utf8HoldsEveryName) {
  for (const char* page : {"Labels", "Designation", "Value"}) {
    SCOPED_TRACE(page);
    Convert(page, "C.UTF-8");
    EXPECT_TRUE(run_->GoesOn());
    EXPECT_TRUE(Shown().empty());
  }
  EXPECT_NE(Written().find("R_R2          \xC3\x84 0 10k\xCE\xA9\r\n"), std::string::npos)
      << Written();
}

}  // namespace
}  // namespace tw
