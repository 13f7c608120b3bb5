// Hostile draw.io drawings, each at two sizes four times apart, so that growth is seen: the
// reader's time (the file already in memory), and the run's after it (collecting, resolving and
// composing the netlist of the drawing read), each with the peak memory of the process that did
// it. Each measurement runs in a child process of its own, whose peak the system reports.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/inprocess_host.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "hostile_drawio.h"
#include "output/netlist_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ChildResult {
  double seconds = 0;
  int refused = 0;  // the reader refused the drawing, or the run stopped
};

// The measured parts, each given the drawing's text.
ChildResult Read(const std::string& text) {
  ChildResult result;
  const auto start = Clock::now();
  try {
    benchmark::DoNotOptimize(drafton::ReadDrawioText(text, "hostile.drawio"));
  } catch (const drafton::DrawingError&) {
    result.refused = 1;
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

class SilentMessages : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override { return tw::Answer::kOk; }
};

class FixedClock : public tw::Clock {
 public:
  tw::RunMoment Now() const override { return {"3/14/2024", "9:05:00 AM"}; }
};

// The run on every top-level shape, as the command line makes it, warnings answered OK.
ChildResult Run(const std::string& text) {
  ChildResult result;
  auto app = std::make_shared<drafton::InProcessApplication>();
  try {
    app->Open(drafton::ReadDrawioText(text, "hostile.drawio"));
  } catch (const drafton::DrawingError&) {
    result.refused = 1;
    return result;
  }
  app->SelectAllTopLevel();
  SilentMessages messages;
  tw::ProgressWindow progress;
  FixedClock clock;
  tw::RunContext ctx;
  ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
  ctx.hostApp = app;
  ctx.state.shapeList = app->ActiveWindow()->Selection();
  ctx.state.shapeCount = ctx.state.shapeList->Count();
  const auto start = Clock::now();
  const tw::Reporter report(ctx);
  tw::StageOutcome stop = tw::CollectShapes(ctx.state, ctx.options.checkErrors, ctx.model, report);
  if (!stop) stop = tw::ResolveNodes(ctx.model, ctx.options, report);
  std::string netlist;
  if (!stop)
    stop = tw::ComposeNetlist(ctx.model, ctx.options.checkErrors, "hostile", clock, report, "",
                              netlist);
  benchmark::DoNotOptimize(netlist.data());
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.refused = stop ? 1 : 0;
  return result;
}

// In the child: makes the drawing, measures and writes the result into `out`.
[[noreturn]] void MeasureInChild(ChildResult (*measure)(const std::string&),
                                 const tw::bench::HostileCase& hostile, std::size_t n, int out) {
  const ChildResult result = measure(hostile.make(n));
  const bool written = write(out, &result, sizeof result) == sizeof result;
  _exit(written ? 0 : 1);
}

void Measure(benchmark::State& state, ChildResult (*measure)(const std::string&)) {
  const tw::bench::HostileCase& hostile =
      tw::bench::HostileCases()[static_cast<std::size_t>(state.range(0))];
  const std::size_t n = hostile.small * static_cast<std::size_t>(state.range(1));
  state.SetLabel(std::string(hostile.name) + " " + std::to_string(n));
  long peakKiB = 0;
  int refused = 0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) MeasureInChild(measure, hostile, n, pipeEnds[1]);
    close(pipeEnds[1]);
    ChildResult result;
    const bool read = ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the measuring process failed");
      break;
    }
    state.SetIterationTime(result.seconds);
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    refused = result.refused;
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
  state.counters["refused"] = refused;
}

void BM_HostileDrawio(benchmark::State& state) { Measure(state, Read); }
void BM_HostileRun(benchmark::State& state) { Measure(state, Run); }

// The cases whose run has work beyond the reader's: many shapes or wires on one spot.
bool RunMatters(std::string_view name) {
  for (const std::string_view runs : {"stacked_resistors", "stacked_bends", "loose_ends_on_stack",
                                      "dots_on_wires", "texts_on_stack"})
    if (name == runs) return true;
  return false;
}

template <bool kRunsOnly>
void HostileArguments(benchmark::internal::Benchmark* b) {
  const auto& cases = tw::bench::HostileCases();
  for (std::size_t c = 0; c < cases.size(); ++c) {
    if (kRunsOnly && !RunMatters(cases[c].name)) continue;
    for (const int scale : {1, 4}) b->Args({static_cast<std::int64_t>(c), scale});
  }
}

BENCHMARK(BM_HostileDrawio)
    ->Apply(HostileArguments<false>)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileRun)
    ->Apply(HostileArguments<true>)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
