#include "simworker/ngspice_engine.h"

#include <ngspice/sharedspice.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace tw::simworker {
namespace {

// A huge circuit can make ngspice talk at length; the first lines say what went wrong.
constexpr std::size_t kMaxLogLines = 2000;
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kStartWait = std::chrono::seconds(2);

void Command(const char* command) {
  std::string text(command);
  ngSpice_Command(text.data());
}

bool MentionsError(const std::string& line) {
  std::string lower(line);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lower.find("error") != std::string::npos;
}

}  // namespace

sim::RawRun NgspiceEngine::Run(const std::vector<std::string>& lines) {
  Start();
  Command("set ngbehavior=ps");  // "$" is part of a name, as in our default node names
  sim::RawRun run;
  run.parsed = LoadCircuit(lines);
  if (run.parsed && !exited_) {
    RunInBackground();
    Collect(run);
  }
  run.log = TakeLog();
  if (exited_) {
    run.finished = false;
    run.fatal = true;
  }
  return run;
}

void NgspiceEngine::Start() {
  if (started_) return;
  ngSpice_Init(&NgspiceEngine::OnOutput, nullptr, &NgspiceEngine::OnExit, nullptr, nullptr,
               &NgspiceEngine::OnBackground, this);
  started_ = true;
}

bool NgspiceEngine::LoadCircuit(const std::vector<std::string>& lines) {
  std::vector<std::string> copies(lines);
  std::vector<char*> pointers;
  pointers.reserve(copies.size() + 1);
  for (auto& line : copies) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  const int status = ngSpice_Circ(pointers.data());
  std::lock_guard lock(stateMutex_);
  if (status != 0 || exited_) return false;
  return std::none_of(log_.begin(), log_.end(), [](const std::string& line) {
    return line.starts_with("! ") && MentionsError(line);
  });
}

void NgspiceEngine::RunInBackground() {
  {
    std::lock_guard lock(stateMutex_);
    idle_ = false;
    threadStarted_ = false;
  }
  Command("bg_run");
  const auto since = std::chrono::steady_clock::now();
  std::unique_lock lock(stateMutex_);
  while (!idle_) {
    stateChanged_.wait_for(lock, kPoll);
    // A thread that never started (ngspice refused the run) never reports its end.
    if (!threadStarted_ && !ngSpice_running() &&
        std::chrono::steady_clock::now() - since > kStartWait)
      break;
  }
}

void NgspiceEngine::Collect(sim::RawRun& run) {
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
    sim::RawVector vector{*names, {}, {}};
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

std::vector<std::string> NgspiceEngine::TakeLog() {
  std::lock_guard lock(stateMutex_);
  return std::move(log_);
}

int NgspiceEngine::OnOutput(char* text, int, void* self) {
  auto& engine = *static_cast<NgspiceEngine*>(self);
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
int NgspiceEngine::OnBackground(bool idle, int, void* self) {
  auto& engine = *static_cast<NgspiceEngine*>(self);
  {
    std::lock_guard lock(engine.stateMutex_);
    engine.idle_ = idle;
    if (!idle) engine.threadStarted_ = true;
  }
  engine.stateChanged_.notify_all();
  return 0;
}

// After a fatal error ngspice wants to be unloaded; the worker reports it and ends, and the
// next simulation starts a fresh process.
int NgspiceEngine::OnExit(int, bool, bool, int, void* self) {
  auto& engine = *static_cast<NgspiceEngine*>(self);
  {
    std::lock_guard lock(engine.stateMutex_);
    engine.exited_ = true;
    engine.idle_ = true;
  }
  engine.stateChanged_.notify_all();
  return 0;
}

}  // namespace tw::simworker
