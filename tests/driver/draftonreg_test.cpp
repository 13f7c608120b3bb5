#include <gtest/gtest.h>

#include "driver/draftonreg.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::ShownMessage;
using testing::TestRun;

// Counts the calls; each answer is an application, nothing, or a failure.
class ScriptedProvider : public HostProvider {
 public:
  enum class Answer { kApp, kNone, kThrow };
  ScriptedProvider(Answer running, Answer created) : running_(running), created_(created) {}
  std::shared_ptr<host::Application> GetRunning() override {
    ++runningCalls;
    return Give(running_);
  }
  std::shared_ptr<host::Application> Create() override {
    ++createCalls;
    return Give(created_);
  }
  int runningCalls = 0;
  int createCalls = 0;
  // Both answers hand out this one object, so the pointer in ctx.HostApp cannot tell a running
  // application from a created one; createCalls does that.
  std::shared_ptr<drafton::InProcessApplication> app =
      std::make_shared<drafton::InProcessApplication>();

 private:
  std::shared_ptr<host::Application> Give(Answer answer) {
    // The callers count before they ask for the answer, so an attempt that throws still shows in
    // the counters.
    if (answer == Answer::kThrow) throw host::HostError("no server for the ProgID");
    return answer == Answer::kApp ? app : nullptr;
  }
  Answer running_, created_;
};

using A = ScriptedProvider::Answer;

TEST(Attach, PrefersTheRunningDraftonAndStartsNoSecond) {
  TestRun run;
  auto provider = std::make_shared<ScriptedProvider>(A::kApp, A::kApp);
  HostRegistry registry;
  registry.Register(kDraftonProgId, provider);
  EXPECT_EQ(AttachHost(run.ctx, registry), HostAttachment::kHeld);
  EXPECT_EQ(run.ctx.hostApp, provider->app);
  EXPECT_EQ(provider->createCalls, 0);
}

TEST(Attach, StartsDraftonWhenNoneRuns) {
  for (A running : {A::kNone, A::kThrow}) {
    TestRun run;
    auto provider = std::make_shared<ScriptedProvider>(running, A::kApp);
    HostRegistry registry;
    registry.Register(kDraftonProgId, provider);
    EXPECT_TRUE(AttachHostOrShowStartupProblem(run.ctx, registry));
    EXPECT_EQ(provider->createCalls, 1);
    EXPECT_EQ(run.ctx.hostApp, provider->app);
    EXPECT_TRUE(run.messages.shown.empty());
  }
}

TEST(Attach, WithoutDraftonTheStartupMessageShows) {
  struct Case {
    const char* name;
    std::shared_ptr<HostProvider> provider;
  };
  const Case cases[] = {
      {"nothing registered for the ProgID", nullptr},
      {"neither running nor startable", std::make_shared<ScriptedProvider>(A::kNone, A::kThrow)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run;
    HostRegistry registry;
    if (c.provider) registry.Register(kDraftonProgId, c.provider);
    EXPECT_EQ(AttachHost(run.ctx, registry), HostAttachment::kNone);
    EXPECT_FALSE(AttachHostOrShowStartupProblem(run.ctx, registry));
    EXPECT_EQ(run.ctx.hostApp, nullptr);
    EXPECT_EQ(run.messages.shown,
              (std::vector<ShownMessage>{
                  {"You must have DRAFTON installed.", {}, MessageStyle::kStop, "Error"}}));
  }
}

// The start-up message says what is missing: the viewer, the bus, or the bus's way to start it.
TEST(Attach, TheStartupMessageTellsTheReasonsApart) {
  class AbsentProvider : public HostProvider {
   public:
    explicit AbsentProvider(HostAbsence absence) : absence_(std::move(absence)) {}
    std::shared_ptr<host::Application> GetRunning() override { return nullptr; }
    std::shared_ptr<host::Application> Create() override { return nullptr; }
    HostAbsence Absence() const override { return absence_; }

   private:
    HostAbsence absence_;
  };
  const StringTable table;
  using K = HostAbsence::Kind;
  struct Case {
    HostAbsence absence;
    std::string prompt;
    std::optional<std::string> detail;
  };
  const Case cases[] = {
      {{K::kNotInstalled, "/ignored", "ignored", {}}, "You must have DRAFTON installed.", {}},
      // Where the viewer was looked for, and how to get it.
      {{K::kNotInstalled, {}, {}, "/usr/local/bin\n/usr/bin"},
       "You must have DRAFTON installed.\n" + table.Get(text_id::kHowToInstall),
       "/usr/local/bin\n/usr/bin"},
      {{K::kNoSessionBus, {}, {}, {}}, table.Get(65), {}},
      {{K::kCannotStart, "/home/u/.local/share/dbus-1/services", {}, {}},
       table.Get(66) + "\n/home/u/.local/share/dbus-1/services",
       {}},
      {{K::kCannotStart, "/s", "Failed to execute program /opt/drafton", {}},
       table.Get(66) + "\n/s",
       "Failed to execute program /opt/drafton"},
  };
  EXPECT_NE(table.Get(65), "");
  EXPECT_NE(table.Get(66), "");
  EXPECT_NE(table.Get(text_id::kHowToInstall).find("tracewright package"), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    TestRun run;
    HostRegistry registry;
    registry.Register(kDraftonProgId, std::make_shared<AbsentProvider>(c.absence));
    EXPECT_FALSE(AttachHostOrShowStartupProblem(run.ctx, registry));
    EXPECT_EQ(run.messages.shown,
              (std::vector<ShownMessage>{{c.prompt, c.detail, MessageStyle::kStop, "Error"}}));
  }
}

}  // namespace
}  // namespace tw
