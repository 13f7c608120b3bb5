#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drafton/host/inprocess_host.h"
#include "driver/draftonreg.h"
#include "support/run_fixture.h"
#include "ui/desktop.h"
#include "ui/dialog_program.h"
#include "ui/drawing_readings.h"
#include "ui/settings_store.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tw::ui::testing {

// The desktop as the tests script it: file dialogs answered from a queue (cancelled when
// it is empty), URLs and program starts recorded.
class FakeDesktop : public Desktop {
 public:
  std::optional<QString> ChooseFile(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<QString> OpenUrl(const QUrl& url) override {
    openedUrls.push_back(url);
    if (urlsOpen) return std::nullopt;
    return QStringLiteral("no program to open it was found");
  }
  QString FindProgram(const QString& program) override {
    const auto it = programs.find(program);
    return it == programs.end() ? QString() : it->second;
  }
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started.push_back({program, arguments});
    return startsSucceed;
  }

  std::vector<FileDialogRequest> requests;
  std::deque<std::optional<QString>> answers;
  std::vector<QUrl> openedUrls;
  bool urlsOpen = true;
  std::map<QString, QString> programs;  // name -> full path
  std::vector<std::pair<QString, QStringList>> started;
  bool startsSucceed = true;
};

// The settings of one test in a folder of its own.
class TempConfig {
 public:
  static constexpr const char* kApplication = "tracewright-test";
  TempConfig() {
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, dir_.path());
  }
  // Where the store of kApplication keeps its file.
  QString SettingsFile() const {
    return QDir(dir_.path()).filePath(QStringLiteral("%1/%1.conf").arg(kApplication));
  }
  void WriteSettingsFile(const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
};

// Once a modal window for which `match` holds is shown, runs `action` on it. A window
// that does not come within ten seconds fails the test, and whatever modal window is
// up then is closed so that the test does not hang.
void WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action);
// The same for the first modal window of the given object name or class.
void WhenModalNamed(const QString& objectNameOrClass, std::function<void(QWidget*)> action);

// What Simulate would put on the drawing, kept in order.
class RecordingLabels : public DrawingLabels {
 public:
  void Show(const std::vector<ShapeLabel>& labels) override { shown.push_back(labels); }
  void Clear() override { ++cleared; }
  std::vector<std::vector<ShapeLabel>> shown;
  int cleared = 0;
};

// The dialogs program on a drawing opened in process, with a recording message box, the
// test's settings folder and a fixed clock.
// The drawing window's place as a test gives it.
class FakeDrawingPlace : public DrawingWindowPlace {
 public:
  std::optional<QRect> ActiveDrawingWindow() override { return frame; }
  std::optional<QRect> frame;
};

class ProgramFixture : public ::testing::Test {
 protected:
  // Opens an example drawing with every top-level shape selected and starts the program.
  void StartOn(const std::string& example);
  // A fresh program on the same settings, as at the next start of the program.
  void Restart();

  QWidget* Control(const char* name) const;
  QString FieldText(const char* name) const;
  void SetFieldText(const char* name, const QString& text) const;
  void Click(const char* name) const;
  Qt::CheckState ErrorCheckState() const;
  QString WorkPath(const QString& name) const { return work_.filePath(name); }

  TempConfig config_;
  FakeDesktop desktop_;
  tw::testing::RecordingMessageBox messages_;
  tw::testing::FixedClock clock_;
  RecordingLabels labels_;
  FakeDrawingPlace drawingPlace_;
  std::unique_ptr<QtSettingsStore> settings_;
  std::shared_ptr<drafton::InProcessApplication> drawing_;
  std::unique_ptr<DialogProgram> program_;
  int ended_ = 0;
  QTemporaryDir work_;
  QStringList helpFolders_{QStringLiteral(TW_HELP_SOURCE)};
};

// A dialog of fixed size, above every other window, that cannot be minimized; whether it
// has a close box is the dialog's own.
inline void ExpectFixedTopmost(const QWidget& window, bool closeBox) {
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
}

}  // namespace tw::ui::testing
