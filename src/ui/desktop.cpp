/*
 * Carries out desktop requests through Qt: a modal file dialog set up from the request, and direct
 * calls for URLs and programs. ChooseFile blocks until the dialog closes, while StartDetached
 * reports only whether the program could be started.
 */
#include "ui/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tw::ui {

std::optional<QString> SystemDesktop::ChooseFile(const FileDialogRequest& request) {
  QFileDialog dialog(request.parent);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(request.filters);
  if (!request.selectedFilter.isEmpty()) dialog.selectNameFilter(request.selectedFilter);
  if (!request.start.isEmpty()) {
    const QFileInfo start(request.start);
    // isDir is false for a path that does not exist, so the path of a new file takes the other
    // branch.
    if (start.isDir()) {
      dialog.setDirectory(start.absoluteFilePath());
    } else {
      // A missing folder is not set on the dialog, yet the file name is still filled in.
      if (start.absoluteDir().exists()) dialog.setDirectory(start.absolutePath());
      dialog.selectFile(start.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  // Qt returns paths with forward slashes; on Windows this turns them into backslashes.
  return QDir::toNativeSeparators(chosen.front());
}

bool SystemDesktop::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString SystemDesktop::FindProgram(const QString& program) {
  return QStandardPaths::findExecutable(program);
}

bool SystemDesktop::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace tw::ui
