// Takes the pictures of the three dialogs for the documentation:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/dev/tests/ui/ui_screenshots docs/images
// With a window manager running on the display (openbox, say) the pictures show the
// windows' frames too.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <clocale>

#include "drafton/host/inprocess_host.h"
#include "driver/draftonreg.h"
#include "run/regional_clock.h"
#include "ui/completion_dialog.h"
#include "ui/dialog_program.h"
#include "ui/run_progress_dialog.h"
#include "ui/settings_store.h"

namespace {

// Plays a running drawing application with the example circuit already open, so the program starts
// without a real one. Create returns null: there is nothing to launch.
class ExampleHost : public tw::HostProvider {
 public:
  std::shared_ptr<tw::host::Application> GetRunning() override {
    return drafton::OpenDrawingFile(TW_EXAMPLES "/divider.drafton.json");
  }
  std::shared_ptr<tw::host::Application> Create() override { return nullptr; }
};

// Photographs the window as it stands on the screen, then hides it so that it cannot show up in
// the next picture. Returns false, with a message, if the file cannot be written.
bool Save(QWidget& window, const QDir& folder, const QString& name) {
  window.show();
  window.raise();
  window.activateWindow();
  QTest::qWait(700);  // mapped, framed by the window manager, painted
  const QRect frame = window.frameGeometry();
  // Window 0 is the whole screen, from which the frame's rectangle is cut. Grabbing the widget
  // itself would leave out the window manager's frame.
  const QPixmap picture =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  window.hide();
  const QString path = folder.filePath(name);
  if (picture.save(path)) return true;
  QTextStream(stderr) << "ui_screenshots: cannot write " << path << Qt::endl;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 2) {
    QTextStream(stderr) << "usage: ui_screenshots FOLDER" << Qt::endl;
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir config;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());

  tw::ui::SystemDesktop desktop;
  tw::ui::QtSettingsStore settings(QStringLiteral("tracewright"));
  const tw::RegionalClock clock;
  tw::ui::ProgramServices services;
  services.desktop = &desktop;
  services.settings = &settings;
  services.clock = &clock;
  services.endProgram = [] {};
  tw::ui::DialogProgram program(std::move(services));
  tw::HostRegistry registry;
  registry.Register(tw::kDraftonProgId, std::make_shared<ExampleHost>());
  if (!program.Start(registry)) return 1;
  tw::ui::MainDialog& main = *program.MainWindow();
  main.findChild<QLineEdit*>(QStringLiteral("outputField"))
      ->setText(QStringLiteral("/home/ann/circuits/divider.net"));

  tw::ui::RunProgressDialog progress(program.Context().table);
  progress.SetRange(0, 20);
  progress.SetValue(9);
  progress.SetLabel(QStringLiteral(" 45 %"));

  tw::ui::CompletionDialog done(
      program.Context().table,
      QString::fromStdString(program.Context().table.Get(tw::text_id::kDoneMessage)), {});

  const bool saved = Save(main, folder, QStringLiteral("dialog-main.png")) &&
                     Save(progress, folder, QStringLiteral("dialog-progress.png")) &&
                     Save(done, folder, QStringLiteral("dialog-done.png"));
  return saved ? 0 : 1;
}
