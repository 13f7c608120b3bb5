#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "bus_support.h"
#include "driver/draftonreg.h"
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
  ASSERT_EQ(tw::AttachHost(run.ctx, registry), tw::kHostHeld);
  const qint64 pid = NameOwnerPid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath(),
            QFileInfo(TW_DRAFTON).canonicalFilePath());

  // A viewer started this way has no drawing open, which the run's checks report.
  QTemporaryDir output;
  run.ctx.Options.OutputPath = QDir(output.path()).filePath("out.net").toStdString();
  tw::GenerateNetlist(run.ctx);
  EXPECT_THAT(run.messages.shown,
              ElementsAre(ShownMessage{
                  "You must have a drawing open.", {}, tw::MessageStyle::kStop, "Error"}));

  // Once that viewer has gone, the held application says so rather than starting another.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(WaitForName(false));
  EXPECT_THAT(HostErrorOf([&] { run.ctx.HostApp->GetDocuments()->Count(); }),
              HasSubstr("Drafton is no longer running"));
  EXPECT_FALSE(NameOwned());
}

// This bus has no service file for the name.
TEST(NoService, WithoutAServiceFileThereIsNoDrafton) {
  ASSERT_FALSE(NameOwned());
  TestRun run;
  const tw::HostRegistry registry = BusRegistry();
  EXPECT_EQ(tw::AttachHost(run.ctx, registry), tw::kNoHost);
  EXPECT_FALSE(run.ctx.HostApp);
  EXPECT_FALSE(tw::Main(run.ctx, registry));
  EXPECT_THAT(run.messages.shown,
              ElementsAre(ShownMessage{
                  "You must have DRAFTON installed.", {}, tw::MessageStyle::kStop, "Error"}));
}

}  // namespace
}  // namespace drafton::testing
