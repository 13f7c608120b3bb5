#pragma once

#include "run/run_context.h"
#include "ui/desktop.h"

namespace tw::ui {

class MainDialog;

// The dialog's choreography around a run: the main dialog (once it exists) and the
// completion dialog.
class QtRunObserver : public RunObserver {
 public:
  QtRunObserver(RunContext& ctx, Desktop& desktop) : ctx_(ctx), desktop_(desktop) {}

  void AttachMain(MainDialog* main) { main_ = main; }

  // Busy pointer; the place is kept.
  void RunStarting() override;
  void ChecksDone() override;
  void MessageShowing() override { SetMainTopmost(false); }
  void MessageShown() override { SetMainTopmost(true); }
  void Yield() override;
  void RunEnding() override;
  // The completion dialog, modal, after a written netlist ("&View output" opens the netlist after
  // the dialog has gone); otherwise the main dialog back.
  void RunEnded(bool written) override;

 private:
  void SetMainTopmost(bool topmost);
  void ShowMain();
  void ShowCompletion();
  // The netlist's absolute path, shown under the completion dialog's message, which already
  // says that it was written.
  QString WrittenTo() const;
  QString ReadingNotes() const;
  RunContext& ctx_;
  Desktop& desktop_;
  MainDialog* main_ = nullptr;
};

}  // namespace tw::ui
