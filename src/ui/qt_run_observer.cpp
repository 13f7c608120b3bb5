#include "ui/qt_run_observer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "model/text.h"
#include "run/report.h"
#include "ui/completion_dialog.h"
#include "ui/main_dialog.h"
#include "ui/view_output.h"

namespace tw::ui {

// Lowered while a message shows and restored after it, so the main dialog does not cover the
// message.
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
  // Lets the hiding take effect on screen before the caller goes on; other pending events are
  // handled here too.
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
  return QDir::toNativeSeparators(path) + ReadingNotes();
}

// What the run read by guess, as the command line's -v lists it; a long list is cut so that
// the dialog stays on the screen.
QString QtRunObserver::ReadingNotes() const {
  constexpr std::size_t kShown = 20;
  const auto& notes = ctx_.model.readingNotes;
  QString text;
  for (std::size_t i = 0; i < notes.size() && i < kShown; ++i) {
    const auto& note = notes[i];
    const std::string line = note.shapeName.empty() ? note.text : note.shapeName + ": " + note.text;
    text += QLatin1Char('\n') + QString::fromStdString(VisibleText(line));
  }
  if (notes.size() > kShown)
    text += QStringLiteral("\n... and %1 more").arg(static_cast<qulonglong>(notes.size() - kShown));
  return text;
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
