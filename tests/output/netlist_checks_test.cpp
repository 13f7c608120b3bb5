#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "output/netlist_checks.h"
#include "support/locales.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

// In a locale whose character set lacks some characters, "?" in their place would join
// nodes or elements silently: names stop the run, values are a question.
namespace tw {
namespace {

namespace fs = std::filesystem;
using testing::ShownMessage;

// Stands in the output file before each conversion; finding it unchanged afterwards shows that a
// stopped run did not write there.
const std::string kPrevious = "previous netlist\r\n";

class CharsetChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    latin1_.emplace("en_US", "ISO-8859-1");
    // A skip in SetUp skips the test body as well, so the tests can use **latin1_ (first the
    // optional, then the locale in it) without a check of their own.
    if (!*latin1_)
      GTEST_SKIP() << "no ISO-8859-1 locale, and localedef (package locales) is missing";
  }

  // Converts one page of the fixture under `locale`; the output starts as kPrevious.
  void Convert(const std::string& page, const std::string& locale,
               ErrorChecking checking = ErrorChecking::kOn, std::vector<Answer> answers = {}) {
    run_.emplace();
    run_->Open("output/fixtures/charset.drafton.json");
    ASSERT_TRUE(run_->app->SetActivePage(page));
    run_->app->SelectAllTopLevel();
    run_->ctx.options.outputPath = (scratch_.path() / "out.net").string();
    run_->ctx.options.checkErrors = checking;
    run_->messages.answers.assign(answers.begin(), answers.end());
    std::ofstream(run_->ctx.options.outputPath, std::ios::binary) << kPrevious;
    const testing::ScopedLcAll lcAll(locale);
    run_->stop = GenerateNetlist(run_->ctx);
  }
  std::string Written() const {
    std::stringstream content;
    content << std::ifstream(run_->ctx.options.outputPath, std::ios::binary).rdbuf();
    return content.str();
  }
  std::vector<ShownMessage>& Shown() { return run_->messages.shown; }

  testing::ScratchDir scratch_{"charset"};
  std::optional<testing::LocaleWithCharset> latin1_;
  std::optional<testing::TestRun> run_;
};

TEST_F(CharsetChecks, NamesTheCharacterSetLacksStopTheRun) {
  const std::string prompt =
      "The following name cannot be written in the character set of the netlist";
  // The second text is split after \xA9 because a hex escape takes in every hex digit that
  // follows; joined, the "2" of the designation would become part of the escape.
  const std::pair<const char*, std::string> cases[] = {
      // "N😀" and "N😁" would both be "N?": one node.
      {"Labels", "Shape \"Wire.5\": N\xF0\x9F\x98\x80, U+1F600"},
      {"Designation",
       "Shape \"Resistor.3\": R\xCE\xA9"
       "2, U+03A9"},
  };
  for (const auto& [page, expected] : cases) {
    SCOPED_TRACE(page);
    // Error checking is off on purpose: a name stops the run even then, while a value would not
    // even raise the question.
    Convert(page, **latin1_, ErrorChecking::kOff);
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

  Convert("Value", **latin1_, ErrorChecking::kOn, {Answer::kCancel});
  EXPECT_EQ(run_->stop, StageOutcome(Cancelled()));
  EXPECT_EQ(Shown(), std::vector<ShownMessage>{question});
  // The question names only the first shape, Resistor.2, but both resistors with such a value end
  // up selected.
  EXPECT_EQ(run_->app->SelectedNames(), (std::vector<std::string>{"Resistor.2", "Resistor.3"}));
  EXPECT_EQ(Written(), kPrevious);

  // OK writes what the set holds: "Ä" exactly, "?" for the omega.
  Convert("Value", **latin1_, ErrorChecking::kOn, {Answer::kOk});
  EXPECT_TRUE(run_->GoesOn());
  EXPECT_EQ(Shown(), std::vector<ShownMessage>{question});
  // One byte \xC4 is "Ä" in ISO-8859-1. The omega, two bytes in UTF-8, becomes a single "?", so
  // 10k\xCE\xA9 is written as 10k?.
  EXPECT_NE(Written().find("R_R2          \xC4 0 10k?\r\n"), std::string::npos) << Written();

  // Without error checking there is no question.
  Convert("Value", **latin1_, ErrorChecking::kOff);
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
  // Each conversion overwrites the output, so this sees only the last page, "Value": both
  // characters keep their two UTF-8 bytes.
  EXPECT_NE(Written().find("R_R2          \xC3\x84 0 10k\xCE\xA9\r\n"), std::string::npos)
      << Written();
}

// Made in stretches, the records are checked as if in one pass: a control character anywhere
// comes before a name the set lacks, and that before the values, each the netlist's first.
TEST_F(CharsetChecks, StretchesGiveTheFirstFailingRecordOfTheWholeNetlist) {
  struct Element {
    std::string shapeName;
    std::string designation;
    std::string value;
  };
  const Element valueOne{"Resistor.1", "R1", "1k\xCE\xA9"};
  const Element name{"Resistor.2",
                     "R\xCE\xA9"
                     "2",
                     "1k"};
  const Element valueThree{"Resistor.3", "R3", "2k\xCE\xA9"};
  const Element control{"Resistor.4", "R4", "1\n"};
  const Element plain{"Resistor.5", "R5", "5k"};
  struct Case {
    std::vector<Element> elements;
    std::optional<Message> stop;
    std::vector<ShownMessage> shown;
  };
  const Case cases[] = {
      {{valueOne, name, valueThree, control, plain},
       Message{"The following text contains a control character, which the netlist cannot hold",
               "Shape \"Resistor.4\": R_R4          A 0 1\\n", MessageStyle::kStop, "Error"},
       {}},
      {{valueOne, name, valueThree, plain},
       Message{"The following name cannot be written in the character set of the netlist",
               "Shape \"Resistor.2\": R\xCE\xA9"
               "2, U+03A9",
               MessageStyle::kStop, "Error"},
       {}},
      {{plain, valueOne, plain, valueThree},
       std::nullopt,
       {{"The following value cannot be written exactly in the character set of the netlist\n\n"
         "Shape \"Resistor.1\": 1k\xCE\xA9, U+03A9\n\nHit OK to continue or hit Cancel to stop.",
         {},
         MessageStyle::kOkCancel,
         "Tracewright"}}},
  };
  const CharsetProbe charset(**latin1_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements.size());
    run_.emplace();
    Circuit& model = run_->ctx.model;
    for (const auto& [number, node] : {std::pair{1, "A"}, std::pair{2, "0"}}) {
      auto map = std::make_unique<NodeMap>();
      map->internalNodeNum = number;
      map->netlistName = node;
      model.nodeMaps.Add(NodeMapKey(number), std::move(map));
    }
    int unique = 0;
    for (const Element& e : c.elements) {
      auto component = std::make_unique<Component>();
      component->shapeName = e.shapeName;
      component->shapeDesignation = e.designation;
      component->shapeValue = e.value;
      component->terminals = {1, 2};
      model.components.Add(e.shapeName + "#" + std::to_string(++unique), std::move(component));
    }
    const Reporter report(run_->ctx);
    RecordChecks checks(model, ErrorChecking::kOn, report, charset, c.elements.size());
    const auto text = ComposeNetlistText(model, OutputTexts::From(report.table),
                                         {"D", {"1/2/2024", "3:04"}, ""}, {}, checks.Checks());
    const StageOutcome stop = checks.Finish();
    EXPECT_EQ(text.has_value(), !c.stop || c.stop->prompt.find("control") == std::string::npos);
    ASSERT_EQ(stop.has_value(), c.stop.has_value());
    if (stop) {
      EXPECT_EQ(stop->message, c.stop);
    }
    EXPECT_EQ(Shown(), c.shown);
  }
}

}  // namespace
}  // namespace tw
