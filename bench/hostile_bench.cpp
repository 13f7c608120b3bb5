// The reader on hostile draw.io drawings, each at two sizes four times apart, so that growth is
// seen: the time to read (the file already in memory) and the peak memory of the process that
// read it. Each read runs in a child process of its own, whose peak the system reports.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drafton/drawio/drawio_reader.h"
#include "hostile_drawio.h"

namespace {

struct ChildResult {
  double seconds = 0;
  int refused = 0;
};

// In the child: makes the drawing, reads it and writes how long the read took into `out`.
[[noreturn]] void ReadInChild(const tw::bench::HostileCase& hostile, std::size_t n, int out) {
  const std::string text = hostile.make(n);
  ChildResult result;
  const auto start = std::chrono::steady_clock::now();
  try {
    benchmark::DoNotOptimize(drafton::ReadDrawioText(text, "hostile.drawio"));
  } catch (const drafton::DrawingError&) {
    result.refused = 1;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool written = write(out, &result, sizeof result) == sizeof result;
  _exit(written ? 0 : 1);
}

void BM_HostileDrawio(benchmark::State& state) {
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
    if (child == 0) ReadInChild(hostile, n, pipeEnds[1]);
    close(pipeEnds[1]);
    ChildResult result;
    const bool read = ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the reading process failed");
      break;
    }
    state.SetIterationTime(result.seconds);
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
    refused = result.refused;
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
  state.counters["refused"] = refused;
}

void HostileArguments(benchmark::internal::Benchmark* b) {
  for (std::size_t c = 0; c < tw::bench::HostileCases().size(); ++c)
    for (const int scale : {1, 4}) b->Args({static_cast<std::int64_t>(c), scale});
}

BENCHMARK(BM_HostileDrawio)
    ->Apply(HostileArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
