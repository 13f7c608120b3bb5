#pragma once

#include <QStringList>
#include <functional>
#include <iosfwd>
#include <memory>

#include "driver/draftonreg.h"
#include "run/run_context.h"
#include "ui/desktop.h"
#include "ui/main_dialog.h"
#include "ui/qt_run_observer.h"
#include "ui/run_progress_dialog.h"

namespace tw::ui {

// What the program is wired to. The program passes the system's own; tests pass theirs.
struct ProgramServices {
  Desktop* desktop = nullptr;
  MessageBox* messages = nullptr;  // none: the program's Qt message box
  SettingsStore* settings = nullptr;
  const Clock* clock = nullptr;
  QStringList helpFolders;
  std::function<void()> endProgram;
  std::ostream* startupEcho = nullptr;         // where the start-up messages are also written
  DrawingLabels* labels = nullptr;             // where Simulate puts an operating point's readings
  DrawingWindowPlace* drawingPlace = nullptr;  // where the drawing window is on the screen
};

// The dialogs program: one run context wired to the Qt windows. Start attaches to Drafton
// and opens the main dialog; without Drafton it has shown the start-up message and the
// program should end.
class DialogProgram {
 public:
  explicit DialogProgram(ProgramServices services);
  ~DialogProgram();

  bool Start(const HostRegistry& registry);

  RunContext& Context() { return ctx_; }
  MainDialog* MainWindow() const { return main_.get(); }
  QtProgressWindow& Progress() { return progress_; }
  QtRunObserver& Observer() { return *observer_; }

  // Lets tests see what the run driver calls (a recording observer wrapping this one).
  void UseObserver(RunObserver& observer) { ctx_.services.observer = &observer; }

 private:
  bool Attach(const HostRegistry& registry);
  // The window a message box belongs over: the progress window or the main dialog.
  QWidget* MessageOwner() const;

  ProgramServices services_;
  RunContext ctx_;
  QtProgressWindow progress_;  // on ctx_.table, so declared after it
  std::unique_ptr<QtRunObserver> observer_;
  std::unique_ptr<MessageBox> ownMessages_;
  std::unique_ptr<MainDialog> main_;
};

}  // namespace tw::ui
