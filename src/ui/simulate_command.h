#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "sim/simulation.h"
#include "sim/voltmeters.h"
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

  // Told once a Simulate is over, whatever its end: the operating point's results and the
  // voltmeters' readings after an operating point that ran, nothing otherwise.
  using Ended = std::function<void(const sim::Results* operatingPoint,
                                   const std::vector<sim::Reading>& voltmeters)>;

  void Run(sim::AnalysisKind kind, Ended ended = {});
  bool Busy() const { return job_ != nullptr; }
  // Takes earlier readings off the drawing.
  void ClearLabels();

 private:
  // Starts the job; false when the run ends before one starts.
  bool Start(sim::AnalysisKind kind);
  void Finished(const SimulationJob::Outcome& outcome, const sim::Analysis& analysis,
                const std::vector<std::string>& probes, const std::vector<sim::Voltmeter>& meters);
  void ShowResults(const sim::Results& results, const sim::Analysis& analysis,
                   const std::vector<std::string>& probes,
                   const std::vector<sim::Voltmeter>& meters);
  void Fail(const sim::SimulationError& error);

  RunContext& ctx_;
  DrawingLabels* labels_;
  QWidget* owner_;
  std::unique_ptr<SimulationJob> job_;
  Ended ended_;
  QPointer<QProgressDialog> progress_;
  bool labelsShown_ = false;
  bool cancelled_ = false;
};

}  // namespace tw::ui
