/*
 * Runs GenerateNetlist against fakes of the main dialog, the progress window and the message box,
 * and checks the order of their calls, the outcome and the output file. The fakes write into one
 * shared log, so calls on different windows form a single sequence. The fixture opens a drawing
 * that converts without a stop and puts the fakes into the context's services; a test that wants a
 * stop then spoils one condition before the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

class LoggingUi : public RunUi {
 public:
  explicit LoggingUi(CallLog& log) : log_(log) {}
  bool MainDialogExists() const override { return true; }
  void SetMainTopmost(bool on) override { log_.calls.push_back(on ? "topmost" : "not topmost"); }
  void SetBusy(bool busy) override { log_.calls.push_back(busy ? "busy" : "idle"); }
  float MainLeft() const override { return 1200; }
  float MainTop() const override { return 900; }
  void HideMain() override { log_.calls.push_back("hide main"); }
  void ShowMain() override { log_.calls.push_back("show main"); }
  void ProcessEvents() override { log_.calls.push_back("events"); }
  void ShowCompletion() override { log_.calls.push_back("completion"); }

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
    // The context gets the addresses of the fakes, which are members so that they last for the
    // whole test.
    run_.ctx.Services.Ui = &ui_;
    run_.ctx.Services.Progress = &progress_;
    run_.ctx.Services.Messages = &messages_;
    run_.ctx.Options.OutputPath = (dir_ / "out.net").string();
  }

  testing::ScratchDir scratch_{"generate"};
  const fs::path& dir_ = scratch_.path();
  testing::TestRun run_;
  // Stands before the three fakes because they keep a reference to it: members are destroyed in
  // reverse order, so the log outlives them.
  CallLog log_;
  LoggingUi ui_{log_};
  LoggingProgress progress_{log_};
  LoggingMessages messages_{log_};
};

TEST_F(GenerateNetlistTest, FailedCheckFlashesTheProgressAndBringsTheMainDialogBack) {
  run_.app->SelectTopLevel({});
  const StageOutcome stop = GenerateNetlist(run_.ctx);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->kind, StopKind::kFailedCheck);
  // The message appears while the main dialog is still visible, with topmost switched off around
  // it. The progress window, loaded at the start, is shown only afterwards and unloaded again
  // before the main dialog returns.
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"busy", "progress load", "not topmost",
                                      "message: You should select a valid circuit diagram first.",
                                      "topmost", "hide main", "events", "progress show", "idle",
                                      "progress unload", "show main"}));
  EXPECT_TRUE(run_.ctx.State.RestorePosition);
  EXPECT_EQ(run_.ctx.State.SavedLeft, 1200);
  EXPECT_EQ(run_.ctx.State.SavedTop, 900);
}

TEST_F(GenerateNetlistTest, SuccessfulRunWritesTheNetlistAndShowsCompletion) {
  EXPECT_EQ(GenerateNetlist(run_.ctx), std::nullopt);
  ASSERT_FALSE(log_.calls.empty());
  EXPECT_EQ(log_.calls.back(), "completion");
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
  // The added entry comes after the built-in ones; the message expected below shows that it is the
  // one used for its id.
  std::vector<StringTableEntry> entries(BuiltInStringTable().begin(), BuiltInStringTable().end());
  entries.push_back({text_id::kInternalError, "Interner Fehler: "});
  run_.ctx.Table = StringTable(entries);
  BrokenClock clock;
  run_.ctx.Services.Time = &clock;

  const StageOutcome stop = GenerateNetlist(run_.ctx);

  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->kind, StopKind::kInternalError);
  // The table's text and the exception's own are joined with nothing between them, so the blank
  // after the colon has to be part of the table entry. The log is searched because the message's
  // place in it is not the point here.
  EXPECT_NE(
      std::find(log_.calls.begin(), log_.calls.end(), "message: Interner Fehler: the clock broke"),
      log_.calls.end());
  // The main dialog has to come back after an internal error too, or the user would be left
  // without a window.
  EXPECT_EQ(log_.calls.back(), "show main");
}

}  // namespace
}  // namespace tw
