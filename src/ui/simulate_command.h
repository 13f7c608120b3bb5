#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "sim/simulation.h"
#include "ui/drawing_readings.h"
#include "ui/simulation_job.h"

class QProgressDialog;
class QWidget;

namespace tw::ui {

// The names of the shapes selected in Drafton's active window; none when it cannot say.
std::vector<std::string> SelectedShapeNames(const RunContext& ctx);

// Simulate, after a run has written the netlist: an operating point puts its readings on
// the drawing, a sweep asks for its range and nodes and shows a plot window. ngspice runs
// on a worker thread; a small window offers to cancel it meanwhile.
class SimulateCommand : public QObject {
 public:
  SimulateCommand(RunContext& ctx, DrawingLabels* labels, QWidget* owner);
  ~SimulateCommand() override;

  void Run(sim::AnalysisKind kind);
  bool Busy() const { return job_ != nullptr; }
  // Takes earlier readings off the drawing.
  void ClearLabels();

 private:
  void Finished(const SimulationJob::Outcome& outcome, const sim::Analysis& analysis,
                const std::vector<std::string>& probes);
  void Fail(const sim::SimulationError& error);

  RunContext& ctx_;
  DrawingLabels* labels_;
  QWidget* owner_;
  std::unique_ptr<SimulationJob> job_;
  QPointer<QProgressDialog> progress_;
  bool labelsShown_ = false;
  bool cancelled_ = false;
};

}  // namespace tw::ui
