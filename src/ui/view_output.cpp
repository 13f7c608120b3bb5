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
      return QStringLiteral("%1 could not be started.").arg(program);
    }
  }
  const QString absolute = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  if (const auto problem = desktop.OpenUrl(QUrl::fromLocalFile(absolute)))
    return QStringLiteral("%1 could not be shown: %2.").arg(absolute, *problem);
  return std::nullopt;
}

}  // namespace tw::ui
