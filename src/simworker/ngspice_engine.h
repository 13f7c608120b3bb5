#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "sim/raw_run.h"

namespace tw::simworker {

// ngspice's shared library, which holds one simulator for the whole process: the worker
// process makes one engine and runs one deck in it. ngspice works on a thread of its own
// during the analysis and reports back through the callbacks.
class NgspiceEngine {
 public:
  NgspiceEngine() = default;
  NgspiceEngine(const NgspiceEngine&) = delete;
  NgspiceEngine& operator=(const NgspiceEngine&) = delete;

  // Loads the deck, runs its analysis and copies the vectors of the plot it made.
  sim::RawRun Run(const std::vector<std::string>& lines);

 private:
  void Start();
  bool LoadCircuit(const std::vector<std::string>& lines);
  void RunInBackground();
  void Collect(sim::RawRun& run);
  std::vector<std::string> TakeLog();
  static int OnOutput(char* text, int, void* self);
  static int OnBackground(bool idle, int, void* self);
  static int OnExit(int, bool, bool, int, void* self);

  bool started_ = false;
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  bool idle_ = true;
  bool threadStarted_ = false;
  std::atomic<bool> exited_ = false;  // set on ngspice's thread
  std::vector<std::string> log_;
};

}  // namespace tw::simworker
