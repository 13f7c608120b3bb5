#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sim/simulation.h"

namespace tw::ui {

// One simulation on a worker thread, so that the windows stay responsive. The outcome
// comes back on the thread that started the job, through the event loop; a job destroyed
// before then is cancelled and its outcome dropped.
class SimulationJob : public QObject {
 public:
  struct Outcome {
    std::shared_ptr<const sim::Results> results;  // null when it failed
    std::optional<sim::SimulationError> error;    // why, unless it was cancelled
  };
  using Done = std::function<void(const Outcome&)>;

  SimulationJob(std::string netlist, sim::Analysis analysis, Done done);
  ~SimulationJob() override;
  SimulationJob(const SimulationJob&) = delete;
  SimulationJob& operator=(const SimulationJob&) = delete;

  void Cancel() { cancel_ = true; }

 private:
  std::atomic<bool> cancel_ = false;
  Done done_;
  std::thread worker_;
};

}  // namespace tw::ui
