/*
 * Runs a simulation on a worker thread, turns its result or exception into an outcome, and queues
 * that to the job's own thread, where the callback runs.
 */
#include "ui/simulation_job.h"

#include <QMetaObject>

namespace tw::ui {

SimulationJob::SimulationJob(std::string netlist, sim::Analysis analysis, Done done)
    : done_(std::move(done)) {
  worker_ = std::thread([this, netlist = std::move(netlist), analysis = std::move(analysis)] {
    Outcome outcome;
    try {
      outcome.results =
          std::make_shared<const sim::Results>(sim::Simulate(netlist, analysis, &cancel_));
    } catch (const sim::SimulationCancelled&) {
    } catch (const sim::SimulationError& error) {
      outcome.error = error;
    } catch (const std::exception& error) {
      outcome.error = sim::SimulationError(text_id::kInternalError, error.what());
    }
    QMetaObject::invokeMethod(
        this, [this, outcome] { done_(outcome); }, Qt::QueuedConnection);
  });
}

SimulationJob::~SimulationJob() {
  // The worker uses this object's members, so it is joined before they go; the flag set first asks
  // it to stop early.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

}  // namespace tw::ui
