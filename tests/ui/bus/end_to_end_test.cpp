#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "drafton/remote/bus_host.h"
#include "run/regional_clock.h"
#include "run/string_table.h"
#include "ui_fixture.h"

// The dialogs program against the real viewer on this test's private session bus: the
// viewer opens an example or a draw.io drawing, the circuit is selected in it, OK in the
// main dialog converts it, and the netlist is the one the command line writes for the same
// drawing.
namespace tw::ui::testing {
namespace {

// 14 March 2024, 09:05:00 UTC; with LC_ALL=C both programs write "03/14/24 09:05:00".
constexpr long long kMoment = 1710407100;

QString ExamplePath(const char* example) {
  return QStringLiteral(TW_EXAMPLES "/%1.drafton.json").arg(QString::fromLatin1(example));
}

QString FixturePath(const char* fixture) {
  return QStringLiteral(TW_FIXTURES "/%1").arg(QString::fromLatin1(fixture));
}

// The viewer, started for one example and stopped at the end of the test.
class Viewer {
 public:
  explicit Viewer(const QString& drawing) {
    process_.setProgram(QStringLiteral(TW_DRAFTON));
    process_.setArguments({drawing});
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
  }
  ~Viewer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  bool Started() { return process_.waitForStarted(10000); }

 private:
  QProcess process_;
};

// Waits until the viewer serves its one drawing on the bus; none when it does not.
std::shared_ptr<host::Application> AttachWhenReady(HostProvider& provider) {
  const QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    try {
      if (auto app = provider.GetRunning(); app && app->GetDocuments()->Count() == 1) return app;
    } catch (const host::HostError&) {
      // still opening
    }
    QThread::msleep(50);
  }
  return nullptr;
}

// As the command line does: the drawing's stored selection, else every top-level shape.
void SelectCircuit(host::Application& app) {
  auto window = app.ActiveWindow();
  if (window->Selection()->Count() > 0) return;
  auto shapes = app.ActivePage()->Shapes();
  for (int i = 1; i <= shapes->Count(); ++i)
    window->Select(*shapes->Item(i), host::SelectAction::kSelect);
  ASSERT_EQ(window->Selection()->Count(), shapes->Count());  // also waits for the changes
}

QByteArray CommandLineNetlist(const QString& example, const QString& output) {
  QProcess cli;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::number(kMoment));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  cli.setProcessEnvironment(environment);
  cli.start(QStringLiteral(TW_CLI), {QStringLiteral("-o"), output, example});
  EXPECT_TRUE(cli.waitForFinished(30000));
  // Written: without warnings (0) or with warnings answered OK (4).
  EXPECT_TRUE(cli.exitCode() == 0 || cli.exitCode() == 4)
      << cli.readAllStandardError().toStdString();
  QFile file(output);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EndToEnd, TheDialogsConvertTheViewersSelectionAsTheCommandLineDoes) {
  ASSERT_EQ(qgetenv("LC_ALL"), "C") << "the test compares dates written in the C locale";
  // The draw.io drawings select the symbols and wires themselves, members of groups
  // included: the amplifier sample, a lamp circuit on earths, and symbols grouped with
  // their label texts.
  const QString drawings[] = {
      ExamplePath("divider"),
      ExamplePath("junctions"),
      ExamplePath("grouped"),
      FixturePath("e2e/drawio/jgraph__drawio-diagrams__electrical_1.xml"),
      FixturePath("e2e/drawio/jgraph__drawio-diagrams__electrical_4.xml"),
      FixturePath("cli/fixtures/grouped.drawio"),
  };
  for (const QString& drawing : drawings) {
    SCOPED_TRACE(drawing.toStdString());
    TempConfig config;
    QTemporaryDir work;
    Viewer viewer(drawing);
    ASSERT_TRUE(viewer.Started());
    auto setup = drafton::remote::MakeBusHostProvider();
    auto app = AttachWhenReady(*setup);
    ASSERT_NE(app, nullptr) << "the viewer did not come up on the bus";
    SelectCircuit(*app);

    FakeDesktop desktop;
    tw::testing::RecordingMessageBox messages;
    QtSettingsStore settings(QString::fromLatin1(TempConfig::kApplication));
    const RegionalClock clock(kMoment);
    int ended = 0;
    ProgramServices services;
    services.desktop = &desktop;
    services.messages = &messages;
    services.settings = &settings;
    services.clock = &clock;
    services.endProgram = [&] { ++ended; };
    DialogProgram program(std::move(services));
    HostRegistry registry;
    registry.Register(kDraftonProgId, drafton::remote::MakeBusHostProvider());
    ASSERT_TRUE(program.Start(registry));

    MainDialog& dialog = *program.MainWindow();
    const QString output = work.filePath(QStringLiteral("dialogs.net"));
    dialog.findChild<QLineEdit*>(QStringLiteral("outputField"))->setText(output);
    WhenModalNamed(QStringLiteral("completionDialog"), [](QWidget* done) {
      done->findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();
    });
    dialog.findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();

    // Questions (a sample's partly glued parts, its subcircuit calls) are answered OK, as
    // the command line goes on past them, and a model name no card defines only informs
    // (the amplifier sample's DI and Q1 to Q4); any other message is a fault.
    const std::string unknownModel = StringTable().Get(text_id::kUnknownModel);
    for (const auto& shown : messages.shown)
      if (shown.style != MessageStyle::kOkCancel && shown.prompt != unknownModel)
        ADD_FAILURE() << shown.title << ": " << shown.prompt;
    EXPECT_EQ(ended, 1);
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray expected =
        CommandLineNetlist(drawing, work.filePath(QStringLiteral("cli.net")));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(written.readAll().toStdString(), expected.toStdString());
  }
}

}  // namespace
}  // namespace tw::ui::testing
