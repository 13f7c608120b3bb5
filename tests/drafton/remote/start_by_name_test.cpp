#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "driver/draftonreg.h"
#include "support/bus_support.h"
#include "support/run_fixture.h"

namespace drafton::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tw::testing::ShownMessage;
using tw::testing::TestRun;

tw::HostRegistry BusRegistry() {
  tw::HostRegistry registry;
  registry.Register(tw::kDraftonProgId, remote::MakeBusHostProvider());
  return registry;
}

// This bus has a service file for the name, pointing at the built viewer.
TEST(StartByName, WithNoViewerRunningOneIsStartedFromTheServiceFile) {
  ASSERT_FALSE(NameOwned());
  TestRun run;
  const tw::HostRegistry registry = BusRegistry();
  EXPECT_FALSE(tw::GetRunningHost(run.ctx, registry));
  ASSERT_EQ(tw::AttachHost(run.ctx, registry), tw::HostAttachment::kHeld);
  const qint64 pid = NameOwnerPid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath(),
            QFileInfo(TW_DRAFTON).canonicalFilePath());

  // A viewer started this way has no drawing open, which the run's checks report.
  QTemporaryDir output;
  run.ctx.options.outputPath = QDir(output.path()).filePath("out.net").toStdString();
  tw::GenerateNetlist(run.ctx);
  EXPECT_THAT(run.messages.shown,
              ElementsAre(ShownMessage{
                  "You must have a drawing open.", {}, tw::MessageStyle::kStop, "Error"}));

  // Once that viewer has gone, the held application says so rather than starting another.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(WaitForName(false));
  EXPECT_THAT(HostErrorOf([&] { run.ctx.hostApp->GetDocuments()->Count(); }),
              HasSubstr("Drafton is no longer running"));
  EXPECT_FALSE(NameOwned());
}

// Sets PATH for the life of the object: whether the viewer is installed is read from it.
class PathFor {
 public:
  explicit PathFor(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
  ~PathFor() { qputenv("PATH", saved_); }

 private:
  QByteArray saved_;
};

// This bus has no service file for the name.
TEST(NoService, WithoutAServiceFileThereIsNoDrafton) {
  ASSERT_FALSE(NameOwned());
  PathFor path("/nonexistent:/also/not/here");
  TestRun run;
  const tw::HostRegistry registry = BusRegistry();
  EXPECT_EQ(tw::AttachHost(run.ctx, registry), tw::HostAttachment::kNone);
  EXPECT_FALSE(run.ctx.hostApp);
  EXPECT_FALSE(tw::AttachHostOrShowStartupProblem(run.ctx, registry));
  // What to install, and the folders the viewer was looked for in.
  EXPECT_THAT(
      run.messages.shown,
      ElementsAre(ShownMessage{
          "You must have DRAFTON installed.\n" + run.ctx.table.Get(tw::text_id::kHowToInstall),
          "/nonexistent\n/also/not/here", tw::MessageStyle::kStop, "Error"}));
}

TEST(NoService, AViewerOnPathThatTheBusCannotStartIsToldApart) {
  ASSERT_FALSE(NameOwned());
  PathFor path(QFileInfo(TW_DRAFTON).absolutePath().toLocal8Bit());
  TestRun run;
  const QTemporaryDir data;
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  EXPECT_FALSE(tw::AttachHostOrShowStartupProblem(run.ctx, BusRegistry()));
  qputenv("XDG_DATA_HOME", savedData);
  ASSERT_EQ(run.messages.shown.size(), 1u);
  const std::string folder = QDir(data.path()).filePath("dbus-1/services").toStdString();
  EXPECT_EQ(run.messages.shown[0].prompt,
            run.ctx.table.Get(tw::text_id::kCannotStartDrafton) + "\n" + folder);
  EXPECT_EQ(run.messages.shown[0].title, "Error");
  EXPECT_FALSE(NameOwned());
}

// This process has no session bus at all.
TEST(NoBus, WithoutASessionBusTheMessageSaysSo) {
  TestRun run;
  EXPECT_FALSE(tw::AttachHostOrShowStartupProblem(run.ctx, BusRegistry()));
  EXPECT_THAT(
      run.messages.shown,
      ElementsAre(ShownMessage{
          run.ctx.table.Get(tw::text_id::kNoSessionBus), {}, tw::MessageStyle::kStop, "Error"}));
}

}  // namespace
}  // namespace drafton::testing
