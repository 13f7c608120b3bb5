/*
 * Starts the configured program with the output path as its last argument, or hands the file to
 * the desktop when the command is blank or its program is not found.
 */
#include "ui/view_output.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tw::ui {

std::optional<QString> ViewOutput(Desktop& desktop, const std::string& command,
                                  const std::string& outputPath) {
  const QString path = QString::fromStdString(outputPath);
  QStringList arguments = QProcess::splitCommand(QString::fromStdString(command));
  if (!arguments.isEmpty()) {
    const QString program = desktop.FindProgram(arguments.takeFirst());
    if (!program.isEmpty()) {
      arguments << path;
      if (desktop.StartDetached(program, arguments)) return std::nullopt;
      // A program that was found but does not start ends the attempt here, without turning to the
      // desktop.
      return QStringLiteral("%1 could not be started.").arg(program);
    }
  }
  const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  if (desktop.OpenUrl(QUrl::fromLocalFile(absolute))) return std::nullopt;
  return QStringLiteral("No program to show %1 was found.").arg(absolute);
}

}  // namespace tw::ui
