#include "sim/ngspice_engine.h"

#include <ngspice/sharedspice.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

#include "sim/simulation.h"

namespace tw::sim {
namespace {

// A huge circuit can make ngspice talk at length; the first lines say what went wrong.
constexpr std::size_t kMaxLogLines = 2000;
constexpr auto kCancelPoll = std::chrono::milliseconds(20);
constexpr auto kStartWait = std::chrono::seconds(2);

class Engine {
 public:
  static Engine& Instance() {
    static Engine engine;
    return engine;
  }

  RawRun Run(const std::vector<std::string>& lines, const std::atomic<bool>* cancel) {
    std::lock_guard serial(runMutex_);
    if (exited_) throw SimulationError(text_id::kSimulatorStopped);
    Start();
    ClearLog();
    Command("set ngbehavior=ps");  // "$" is part of a name, as in our default node names
    RawRun run;
    run.parsed = LoadCircuit(lines);
    if (run.parsed) {
      run.cancelled = RunInBackground(cancel);
      Collect(run);
    }
    run.log = TakeLog();
    if (exited_) {
      run.finished = false;
      run.fatal = true;
    }
    if (!exited_) {
      Command("destroy all");  // frees the vectors; the results are copied
      if (run.parsed) Command("remcirc");
    }
    ClearLog();
    return run;
  }

 private:
  void Start() {
    if (started_) return;
    ngSpice_Init(&Engine::OnOutput, nullptr, &Engine::OnExit, nullptr, nullptr,
                 &Engine::OnBackground, this);
    started_ = true;
  }

  static void Command(const char* command) {
    std::string text(command);
    ngSpice_Command(text.data());
  }

  bool LoadCircuit(const std::vector<std::string>& lines) {
    std::vector<std::string> copies(lines);
    std::vector<char*> pointers;
    pointers.reserve(copies.size() + 1);
    for (auto& line : copies) pointers.push_back(line.data());
    pointers.push_back(nullptr);
    const int status = ngSpice_Circ(pointers.data());
    std::lock_guard lock(stateMutex_);
    if (status != 0) return false;
    for (const auto& line : log_)
      if (line.starts_with("! ") && line.find("rror") != std::string::npos) return false;
    return true;
  }

  // Returns whether the run was cancelled.
  bool RunInBackground(const std::atomic<bool>* cancel) {
    {
      std::lock_guard lock(stateMutex_);
      idle_ = false;
      threadStarted_ = false;
    }
    Command("bg_run");
    bool halted = false;
    const auto since = std::chrono::steady_clock::now();
    std::unique_lock lock(stateMutex_);
    while (!idle_) {
      stateChanged_.wait_for(lock, kCancelPoll);
      // A thread that never started (ngspice refused the run) never reports its end.
      if (!threadStarted_ && !ngSpice_running() &&
          std::chrono::steady_clock::now() - since > kStartWait)
        break;
      if (!halted && cancel != nullptr && cancel->load()) {
        lock.unlock();
        Command("bg_halt");  // returns once ngspice's thread has stopped
        halted = true;
        lock.lock();
      }
      if (halted && !ngSpice_running()) break;
    }
    return halted;
  }

  void Collect(RawRun& run) {
    {
      std::lock_guard lock(stateMutex_);
      for (const auto& line : log_)
        if (line.find("simulation(s) aborted") != std::string::npos ||
            line.find("simulation interrupted") != std::string::npos)
          return;
    }
    const char* plot = ngSpice_CurPlot();
    if (plot == nullptr || std::string_view(plot) == "const") return;
    std::string type(plot);
    while (!type.empty() && type.back() >= '0' && type.back() <= '9') type.pop_back();
    run.plotType = type;
    char** names = ngSpice_AllVecs(const_cast<char*>(plot));
    for (; names != nullptr && *names != nullptr; ++names) {
      const pvector_info info = ngGet_Vec_Info(*names);
      if (info == nullptr || info->v_length <= 0) return;  // an analysis that did not run
      RawVector vector{*names, {}, {}};
      const auto length = static_cast<std::size_t>(info->v_length);
      if (info->v_realdata != nullptr) {
        vector.real.assign(info->v_realdata, info->v_realdata + length);
      } else if (info->v_compdata != nullptr) {
        vector.real.reserve(length);
        vector.imag.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
          vector.real.push_back(info->v_compdata[i].cx_real);
          vector.imag.push_back(info->v_compdata[i].cx_imag);
        }
      }
      run.vectors.push_back(std::move(vector));
    }
    // ngspice lists the newest vector first; the oldest is the scale, then the circuit's order.
    std::reverse(run.vectors.begin(), run.vectors.end());
    run.finished = true;
  }

  void ClearLog() {
    std::lock_guard lock(stateMutex_);
    log_.clear();
  }

  std::vector<std::string> TakeLog() {
    std::lock_guard lock(stateMutex_);
    return std::move(log_);
  }

  static int OnOutput(char* text, int, void* self) {
    auto& engine = *static_cast<Engine*>(self);
    std::string_view line(text == nullptr ? "" : text);
    std::string entry;
    if (line.starts_with("stderr ")) {
      entry = "! " + std::string(line.substr(7));
    } else {
      entry = line.starts_with("stdout ") ? line.substr(7) : line;
    }
    std::lock_guard lock(engine.stateMutex_);
    if (engine.log_.size() < kMaxLogLines) engine.log_.push_back(std::move(entry));
    return 0;
  }

  // ngspice calls this with true when its thread has nothing (more) to do.
  static int OnBackground(NG_BOOL idle, int, void* self) {
    auto& engine = *static_cast<Engine*>(self);
    {
      std::lock_guard lock(engine.stateMutex_);
      engine.idle_ = idle;
      if (!idle) engine.threadStarted_ = true;
    }
    engine.stateChanged_.notify_all();
    return 0;
  }

  // After a fatal error ngspice wants to be unloaded; a linked library cannot be, so no
  // further run is attempted in this process.
  static int OnExit(int, NG_BOOL, NG_BOOL, int, void* self) {
    auto& engine = *static_cast<Engine*>(self);
    {
      std::lock_guard lock(engine.stateMutex_);
      engine.exited_ = true;
      engine.idle_ = true;
    }
    engine.stateChanged_.notify_all();
    return 0;
  }

  std::mutex runMutex_;
  bool started_ = false;
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  bool idle_ = true;
  bool threadStarted_ = false;
  std::atomic<bool> exited_ = false;
  std::vector<std::string> log_;
};

}  // namespace

RawRun RunDeck(const std::vector<std::string>& lines, const std::atomic<bool>* cancel) {
  return Engine::Instance().Run(lines, cancel);
}

}  // namespace tw::sim
