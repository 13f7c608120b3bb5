#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform cannot raise windows or pass size hints and says so every time; nothing
// else is hidden.
void DropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support "))) return;
  standardHandler(type, context, text);
}

}  // namespace

// The dialogs are tested on Qt's offscreen platform, also when the tests are only listed,
// and no test touches the user's own configuration.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  standardHandler = qInstallMessageHandler(DropOffscreenNotes);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
