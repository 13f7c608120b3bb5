/*
 * Carries out single window actions for the run driver, which decides their order. Each action on
 * the main dialog checks that one is attached and otherwise does nothing or returns zero. The
 * completion dialog does not need the main one: its texts and the output path come from the run
 * context.
 */
#include "ui/qt_run_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "run/report.h"
#include "ui/frm_done.h"
#include "ui/frm_main.h"
#include "ui/view_output.h"

namespace tw::ui {

void QtRunUi::SetMainTopmost(bool topmost) {
  if (main_ != nullptr) main_->SetTopmost(topmost);
}

void QtRunUi::SetBusy(bool busy) {
  if (main_ == nullptr) return;
  if (busy) {
    main_->setCursor(Qt::WaitCursor);
  } else {
    // Returns to the inherited pointer, not to one set earlier.
    main_->unsetCursor();
  }
}

// Zero can also be a real position, so ask MainDialogExists first when the difference matters.
float QtRunUi::MainLeft() const { return main_ != nullptr ? main_->LeftTwips() : 0.0f; }

float QtRunUi::MainTop() const { return main_ != nullptr ? main_->TopTwips() : 0.0f; }

void QtRunUi::HideMain() {
  if (main_ != nullptr) main_->hide();
}

void QtRunUi::ShowMain() {
  if (main_ == nullptr) return;
  main_->show();
  main_->raise();
  main_->activateWindow();
}

// Handlers of waiting events run inside this call, so the caller's state must be consistent before
// it.
void QtRunUi::ProcessEvents() { QCoreApplication::processEvents(); }

QString QtRunUi::WrittenTo() const {
  const QString path =
      QFileInfo(QString::fromStdString(ctx_.Options.OutputPath)).absoluteFilePath();
  return QString::fromStdString(ctx_.Table.Get(text_id::kWrittenTo)) + QLatin1Char('\n') +
         QDir::toNativeSeparators(path);
}

void QtRunUi::ShowCompletion() {
  FrmDone done(
      QString::fromStdString(ctx_.Table.Get(text_id::kDoneMessage)),
      [this] {
        const auto problem =
            ViewOutput(desktop_, ctx_.Table.Get(text_id::kViewerCommand), ctx_.Options.OutputPath);
        if (problem) {
          ShowMessage(ctx_, Message{ctx_.Table.Get(text_id::kViewFailed), problem->toStdString(),
                                    MessageStyle::kStop, ctx_.Texts.Get(text_id::kErrorTitle)});
        }
      },
      WrittenTo());
  done.exec();
}

}  // namespace tw::ui
