#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include <memory>

#include "run/run_context.h"
#include "sim/simulation.h"
#include "ui/desktop.h"
#include "ui/drawing_readings.h"
#include "ui/file_browse.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tw::ui {

// What the main dialog works with besides the run's context.
struct MainDialogServices {
  Desktop* desktop = nullptr;
  SettingsStore* settings = nullptr;  // the stored settings the fields start from
  QStringList helpFolders;            // where the help's pages are looked for
  std::function<void()> endProgram;   // ends the process (Cancel, close, a finished run)
  DrawingLabels* labels = nullptr;    // where an operating point's readings go; none: nowhere
};

class SimulateCommand;

// frmMain: the three lines of instructions, the four settings of a run, the two Browse
// buttons, help, OK and Cancel. Topmost from load to the end of the program; its end is
// the end of the program.
class FrmMain : public QDialog {
  Q_OBJECT

 public:
  FrmMain(RunContext& ctx, MainDialogServices services);
  ~FrmMain() override;

  // Simulate: a run as OK makes it, without the completion dialog and without ending the
  // program, then the simulation of the netlist it wrote.
  void Simulate(sim::AnalysisKind kind);
  SimulateCommand& Simulation() const { return *simulate_; }

  // The window's place in twips, as RunState keeps it.
  float LeftTwips() const;
  float TopTwips() const;
  // Takes the dialog into or out of the topmost band, keeping its place and visibility.
  void SetTopmost(bool topmost);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void LoadSettings();
  void CopyFieldsToOptions();
  void OnFinish();
  void BuildSimulateButton();
  void OnBrowse();
  void OnBrowseTemplate();
  void OnHelp();
  void EndProgram();
  void RestorePlace();

  RunContext& ctx_;
  MainDialogServices services_;
  BrowseState browse_;
  bool centred_ = false;
  QRect placeAtHide_;  // the inside of the window when it was last hidden by the program
  bool running_ = false;
  bool ended_ = false;

  QLineEdit* txtPrefix_ = nullptr;
  QCheckBox* chkError_ = nullptr;
  QLineEdit* txtFileName_ = nullptr;
  QLineEdit* txtTemplateName_ = nullptr;
  std::unique_ptr<SimulateCommand> simulate_;
};

}  // namespace tw::ui
