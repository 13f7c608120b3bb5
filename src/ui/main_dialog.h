#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include <memory>

#include "run/run_context.h"
#include "sim/simulation.h"
#include "ui/desktop.h"
#include "ui/dialog_place.h"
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
  DrawingWindowPlace* drawingPlace = nullptr;  // where the drawing is; none: not known
};

class SimulateCommand;

// The main dialog: the three lines of instructions, the four settings of a run, the two Browse
// buttons, help, OK and Cancel. Topmost from load to the end of the program; its end is
// the end of the program.
class MainDialog : public QDialog {
  Q_OBJECT

 public:
  MainDialog(RunContext& ctx, MainDialogServices services);
  ~MainDialog() override;

  // Simulate: a run as OK makes it, without the completion dialog and without ending the
  // program, then the simulation of the netlist it wrote.
  void Simulate(sim::AnalysisKind kind);
  SimulateCommand& Simulation() const { return *simulate_; }

  // The window's place in twips.
  float LeftTwips() const;
  float TopTwips() const;
  // Keeps the place at OK; from the first OK on, every activation goes back to it.
  void NotePlace();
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
  void OnOk();
  void BuildSimulateButton();
  void OnBrowseOutput();
  void OnBrowseHeader();
  void OnBrowseLibrary();
  void OnHelp();
  void EndProgram();
  void RestorePlace();
  void PlaceAtFirstShow();
  QSize FrameSizeAtFirstShow() const;

  RunContext& ctx_;
  MainDialogServices services_;
  BrowseState browse_;
  bool centred_ = false;
  QRect placeAtHide_;  // the inside of the window when it was last hidden by the program
  // The place at the last OK, in twips; none before the first.
  float leftAtOk_ = 0;
  float topAtOk_ = 0;
  bool placeNoted_ = false;
  bool running_ = false;
  bool ended_ = false;

  QLineEdit* prefixField_ = nullptr;
  QCheckBox* errorCheckBox_ = nullptr;
  QLineEdit* outputField_ = nullptr;
  QLineEdit* headerField_ = nullptr;
  QLineEdit* libraryField_ = nullptr;
  std::unique_ptr<SimulateCommand> simulate_;
};

}  // namespace tw::ui
