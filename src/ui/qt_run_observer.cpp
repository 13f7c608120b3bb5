#include "ui/qt_run_observer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "run/report.h"
#include "ui/completion_dialog.h"
#include "ui/main_dialog.h"
#include "ui/view_output.h"

namespace tw::ui {

void QtRunObserver::SetMainTopmost(bool topmost) {
  if (main_ != nullptr) main_->SetTopmost(topmost);
}

void QtRunObserver::RunStarting() {
  if (main_ == nullptr) return;
  main_->setCursor(Qt::WaitCursor);
  main_->NotePlace();
}

void QtRunObserver::ChecksDone() {
  if (main_ != nullptr) main_->hide();
  QCoreApplication::processEvents();
}

void QtRunObserver::Yield() { QCoreApplication::processEvents(); }

void QtRunObserver::RunEnding() {
  if (main_ != nullptr) main_->unsetCursor();
}

void QtRunObserver::RunEnded(bool written) {
  if (written) {
    ShowCompletion();
  } else {
    ShowMain();
  }
}

void QtRunObserver::ShowMain() {
  if (main_ == nullptr) return;
  main_->show();
  main_->raise();
  main_->activateWindow();
}

QString QtRunObserver::WrittenTo() const {
  const QString path =
      QFileInfo(QString::fromStdString(ctx_.options.outputPath)).absoluteFilePath();
  return QDir::toNativeSeparators(path);
}

void QtRunObserver::ShowCompletion() {
  CompletionDialog done(
      ctx_.table, QString::fromStdString(ctx_.table.Get(text_id::kDoneMessage)),
      [this] {
        const auto problem =
            ViewOutput(desktop_, ctx_.table.Get(text_id::kViewerCommand), ctx_.options.outputPath);
        if (problem) {
          ShowMessage(ctx_, Message{ctx_.table.Get(text_id::kViewFailed), problem->toStdString(),
                                    MessageStyle::kStop, ctx_.table.Get(text_id::kErrorTitle)});
        }
      },
      WrittenTo());
  done.exec();
}

}  // namespace tw::ui
