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

namespace {

// xdg-open hands the URL to a program and ends; one that takes longer shows the page itself.
constexpr int kOpenerWaitMs = 3000;

QString OpenerStatusMeaning(int status) {
  switch (status) {
    case 2:
      return QStringLiteral(": the file was not found");
    case 3:
      return QStringLiteral(": no program to show it was found");
    case 4:
      return QStringLiteral(": the program that should show it failed");
    default:
      return {};
  }
}

std::optional<QString> RunOpener(const QString& opener, const QString& target) {
  const QString command = QStringLiteral("\"%1 %2\"").arg(opener, target);
  auto* process = new QProcess;
  // Its output goes where ours does, so that a long-running one never fills a pipe.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(opener, {target});
  if (!process->waitForStarted(kOpenerWaitMs)) {
    delete process;
    return QStringLiteral("%1 could not be started").arg(command);
  }
  if (!process->waitForFinished(kOpenerWaitMs)) {
    // Still showing the page: it is left to run, freed if it ends while this program runs
    // and left running when this program ends first.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return std::nullopt;
  }
  const bool crashed = process->exitStatus() != QProcess::NormalExit;
  const int status = process->exitCode();
  delete process;
  if (crashed) return QStringLiteral("%1 ended abnormally").arg(command);
  if (status == 0) return std::nullopt;
  return QStringLiteral("%1 ended with status %2%3")
      .arg(command)
      .arg(status)
      .arg(OpenerStatusMeaning(status));
}

}  // namespace

std::optional<QString> SystemDesktop::OpenUrl(const QUrl& url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty())
    return RunOpener(opener, url.isLocalFile() ? url.toLocalFile() : url.toString());
  if (QDesktopServices::openUrl(url)) return std::nullopt;
  return QStringLiteral(
      "no program to open it was found (xdg-open, of the xdg-utils package, "
      "is not installed)");
}

QString SystemDesktop::FindProgram(const QString& program) {
  return QStandardPaths::findExecutable(program);
}

bool SystemDesktop::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace tw::ui
