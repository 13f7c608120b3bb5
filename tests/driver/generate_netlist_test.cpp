#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/scratch_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Writes every call of the main dialog, the progress window and the message box into
// one log, so that their order can be checked.
struct CallLog {
  std::vector<std::string> calls;
};

class LoggingObserver : public RunObserver {
 public:
  explicit LoggingObserver(CallLog& log) : log_(log) {}
  void RunStarting() override { log_.calls.push_back("starting"); }
  void ChecksDone() override { log_.calls.push_back("checks done"); }
  void MessageShowing() override { log_.calls.push_back("message showing"); }
  void MessageShown() override { log_.calls.push_back("message shown"); }
  void Yield() override { log_.calls.push_back("yield"); }
  void RunEnding() override { log_.calls.push_back("ending"); }
  void RunEnded(bool written) override { log_.calls.push_back(written ? "written" : "stopped"); }

 private:
  CallLog& log_;
};

class LoggingProgress : public ProgressWindow {
 public:
  explicit LoggingProgress(CallLog& log) : log_(log) {}
  void Load() override { log_.calls.push_back("progress load"); }
  void Show() override { log_.calls.push_back("progress show"); }
  void Unload() override { log_.calls.push_back("progress unload"); }

 private:
  CallLog& log_;
};

class LoggingMessages : public MessageBox {
 public:
  explicit LoggingMessages(CallLog& log) : log_(log) {}
  Answer Show(const Message& message) override {
    log_.calls.push_back("message: " + message.prompt);
    // Answers at once, as no user is there to press a button. Only the prompt is logged, so these
    // tests do not see a message's detail, style or title.
    return Answer::kOk;
  }

 private:
  CallLog& log_;
};

class GenerateNetlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.Open("driver/fixtures/circuit.drafton.json");
    run_.ctx.services.observer = &observer_;
    run_.ctx.services.progress = &progress_;
    run_.ctx.services.messages = &messages_;
    run_.ctx.options.outputPath = (dir_ / "out.net").string();
  }

  testing::ScratchDir scratch_{"generate"};
  const fs::path& dir_ = scratch_.path();
  testing::TestRun run_;
  CallLog log_;
  LoggingObserver observer_{log_};
  LoggingProgress progress_{log_};
  LoggingMessages messages_{log_};
};

TEST_F(GenerateNetlistTest, FailedCheckFlashesTheProgressAndBringsTheMainDialogBack) {
  run_.app->SelectTopLevel({});
  const StageOutcome stop = GenerateNetlist(run_.ctx);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->kind, StopKind::kFailedCheck);
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"starting", "progress load", "message showing",
                                      "message: You should select a valid circuit diagram first.",
                                      "message shown", "checks done", "progress show", "ending",
                                      "progress unload", "stopped"}));
}

TEST_F(GenerateNetlistTest, SuccessfulRunWritesTheNetlistAndShowsCompletion) {
  EXPECT_EQ(GenerateNetlist(run_.ctx), std::nullopt);
  ASSERT_FALSE(log_.calls.empty());
  EXPECT_EQ(log_.calls.back(), "written");
  EXPECT_TRUE(fs::exists(dir_ / "out.net"));
}

class BrokenClock : public Clock {
 public:
  // A std::runtime_error and not a host::HostError, so that the stop is kInternalError and not
  // kHostFailure.
  RunMoment Now() const override { throw std::runtime_error("the clock broke"); }
};

// A fault of the program's own is reported, in the words of the text table, and stops.
TEST_F(GenerateNetlistTest, InternalErrorIsReportedInTheTablesWords) {
  std::vector<StringTableEntry> entries(BuiltInStringTable().begin(), BuiltInStringTable().end());
  entries.push_back({text_id::kInternalError, "Interner Fehler: "});
  run_.ctx.table = StringTable(entries);
  BrokenClock clock;
  run_.ctx.services.time = &clock;

  const StageOutcome stop = GenerateNetlist(run_.ctx);

  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->kind, StopKind::kInternalError);
  EXPECT_NE(
      std::find(log_.calls.begin(), log_.calls.end(), "message: Interner Fehler: the clock broke"),
      log_.calls.end());
  EXPECT_EQ(log_.calls.back(), "stopped");
}

class ExhaustedClock : public Clock {
 public:
  RunMoment Now() const override { throw std::bad_alloc(); }
};

// Memory that runs out in a stage is the drawing being too large, not a fault of the program.
TEST_F(GenerateNetlistTest, RunningOutOfMemoryIsReportedAsTooLarge) {
  ExhaustedClock clock;
  run_.ctx.services.time = &clock;

  const StageOutcome stop = GenerateNetlist(run_.ctx);

  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->kind, StopKind::kTooLarge);
  EXPECT_NE(std::find(log_.calls.begin(), log_.calls.end(),
                      "message: " + run_.ctx.table.Get(text_id::kTooLargeToConvert)),
            log_.calls.end());
  EXPECT_FALSE(fs::exists(dir_ / "out.net"));
}

}  // namespace
}  // namespace tw
