#pragma once

#include "run/run_context.h"
#include "ui/desktop.h"

namespace tw::ui {

class FrmMain;

// The program's windows as the run driver sees them: the main dialog (once it exists),
// the progress window and the completion dialog.
class QtRunUi : public RunUi {
 public:
  QtRunUi(RunContext& ctx, Desktop& desktop) : ctx_(ctx), desktop_(desktop) {}

  void AttachMain(FrmMain* main) { main_ = main; }
  FrmMain* Main() const { return main_; }

  bool MainDialogExists() const override { return main_ != nullptr; }
  void SetMainTopmost(bool topmost) override;
  void SetBusy(bool busy) override;
  float MainLeft() const override;
  float MainTop() const override;
  void HideMain() override;
  void ShowMain() override;
  void ProcessEvents() override;
  // frmDone, modal; "&View output" opens the netlist after the dialog has gone.
  void ShowCompletion() override;

 private:
  // "The netlist was written to" and the absolute path, for the completion dialog.
  QString WrittenTo() const;
  RunContext& ctx_;
  Desktop& desktop_;
  FrmMain* main_ = nullptr;
};

}  // namespace tw::ui
