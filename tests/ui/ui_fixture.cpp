#include "ui_fixture.h"

#include <utility>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

namespace tw::ui::testing {

void TempConfig::WriteSettingsFile(const QByteArray& bytes) const {
  // The store's subfolder does not exist in a fresh TempConfig, and QFile does not create folders.
  QDir().mkpath(QFileInfo(SettingsFile()).path());
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  const QDeadlineTimer deadline(10000);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, match = std::move(match), action = std::move(action), deadline] {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal != nullptr && modal->isVisible() && match(modal)) {
                       timer->stop();
                       timer->deleteLater();
                       action(modal);
                       return;
                     }
                     if (!deadline.hasExpired()) return;
                     timer->stop();
                     timer->deleteLater();
                     ADD_FAILURE() << "the expected modal window did not show";
                     if (modal != nullptr) modal->hide();
                   });
  timer->start();
}

void WhenModalNamed(const QString& objectNameOrClass, std::function<void(QWidget*)> action) {
  WhenModal(
      [objectNameOrClass](QWidget* modal) {
        return modal->objectName() == objectNameOrClass ||
               QString::fromLatin1(modal->metaObject()->className()) == objectNameOrClass;
      },
      std::move(action));
}

void ProgramFixture::StartOn(const std::string& example) {
  // A name with its extension ("divider.drawio") is taken as it is.
  const std::string file =
      example.find('.') == std::string::npos ? example + ".drafton.json" : example;
  drawing_ = drafton::OpenDrawingFile(std::string(TW_EXAMPLES) + "/" + file);
  drawing_->SelectAllTopLevel();
  Restart();
}

void ProgramFixture::Restart() {
  program_.reset();
  settings_ = std::make_unique<QtSettingsStore>(QString::fromLatin1(TempConfig::kApplication));
  ProgramServices services;
  services.desktop = &desktop_;
  services.messages = &messages_;
  services.settings = settings_.get();
  services.clock = &clock_;
  services.helpFolders = helpFolders_;
  services.endProgram = [this] { ++ended_; };
  services.labels = &labels_;
  services.drawingPlace = &drawingPlace_;
  program_ = std::make_unique<DialogProgram>(std::move(services));
  HostRegistry registry;
  registry.Register(kDraftonProgId, std::make_shared<FixedHostProvider>(drawing_));
  ASSERT_TRUE(program_->Start(registry));
  ASSERT_NE(program_->MainWindow(), nullptr);
}

QWidget* ProgramFixture::Control(const char* name) const {
  auto* control = program_->MainWindow()->findChild<QWidget*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

QString ProgramFixture::FieldText(const char* name) const {
  return qobject_cast<QLineEdit*>(Control(name))->text();
}

void ProgramFixture::SetFieldText(const char* name, const QString& text) const {
  qobject_cast<QLineEdit*>(Control(name))->setText(text);
}

void ProgramFixture::Click(const char* name) const {
  qobject_cast<QAbstractButton*>(Control(name))->click();
}

Qt::CheckState ProgramFixture::ErrorCheckState() const {
  return qobject_cast<QCheckBox*>(Control("errorCheckBox"))->checkState();
}

}  // namespace tw::ui::testing
