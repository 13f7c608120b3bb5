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
  std::shared_ptr<drafton::InProcessApplication> app =
      std::make_shared<drafton::InProcessApplication>();

 private:
  std::shared_ptr<host::Application> Give(Answer answer) {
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
  EXPECT_EQ(AttachHost(run.ctx, registry), kHostHeld);
  EXPECT_EQ(run.ctx.HostApp, provider->app);
  EXPECT_EQ(provider->createCalls, 0);
}

TEST(Attach, StartsDraftonWhenNoneRuns) {
  for (A running : {A::kNone, A::kThrow}) {
    TestRun run;
    auto provider = std::make_shared<ScriptedProvider>(running, A::kApp);
    HostRegistry registry;
    registry.Register(kDraftonProgId, provider);
    run.ctx.State.RestorePosition = true;
    EXPECT_TRUE(Main(run.ctx, registry));
    EXPECT_EQ(provider->createCalls, 1);
    EXPECT_EQ(run.ctx.HostApp, provider->app);
    EXPECT_FALSE(run.ctx.State.RestorePosition);
    EXPECT_TRUE(run.messages.shown.empty());
  }
}

TEST(Attach, WithoutDraftonMainShowsTheStartupMessage) {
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
    EXPECT_EQ(AttachHost(run.ctx, registry), kNoHost);
    EXPECT_FALSE(Main(run.ctx, registry));
    EXPECT_EQ(run.ctx.HostApp, nullptr);
    EXPECT_EQ(run.messages.shown,
              (std::vector<ShownMessage>{
                  {"You must have DRAFTON installed.", {}, MessageStyle::kStop, "Error"}}));
  }
}

}  // namespace
}  // namespace tw
