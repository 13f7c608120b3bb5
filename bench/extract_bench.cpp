#include <benchmark/benchmark.h>

#include <chrono>

#include "drafton/drawing_reader.h"
#include "drafton/drawio_reader.h"
#include "drafton/inprocess_host.h"
#include "drawio_ladder.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "ladder.h"
#include "run/netlist_main.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class SilentMessages : public tw::MessageBox {
 public:
  int Show(const std::string&, int, const std::string&) override { return tw::msg::kOk; }
};

// CollectShapes and ResolveNodes over a ladder of about state.range(0) shapes.
void BM_CollectAndResolve(benchmark::State& state) {
  const auto drawing = tw::bench::MakeLadder(tw::bench::SectionsForShapes(state.range(0)));
  SilentMessages messages;
  tw::ProgressWindow progress;
  tw::RunUi ui;
  std::int64_t shapes = 0;
  double collectSeconds = 0, resolveSeconds = 0;
  std::shared_ptr<drafton::InProcessApplication> app;
  std::unique_ptr<tw::RunContext> ctx;
  for (auto _ : state) {
    state.PauseTiming();
    ctx.reset();  // tearing down the last run is not part of the measurement
    app = std::make_shared<drafton::InProcessApplication>();
    app->Open(drawing);
    ctx = std::make_unique<tw::RunContext>();
    ctx->Services = {&messages, &progress, &ui, nullptr, nullptr};
    ctx->Options.UnnamedPrefix = "$N000";
    tw::LoadStrings(*ctx);
    ctx->HostApp = app;
    ctx->State.ContinueRun = true;
    ctx->State.ShapeList = app->ActiveWindow()->Selection();
    ctx->State.ShapeCount = ctx->State.ShapeList->Count();
    shapes = ctx->State.ShapeCount;
    state.ResumeTiming();

    const auto start = Clock::now();
    tw::CollectShapes(*ctx);
    const auto collected = Clock::now();
    tw::ResolveNodes(*ctx);
    collectSeconds += Seconds(collected - start);
    resolveSeconds += Seconds(Clock::now() - collected);
    if (!ctx->State.ContinueRun) state.SkipWithError("the ladder did not convert");
    benchmark::DoNotOptimize(ctx->Model.NodeMaps.Count());
  }
  state.counters["shapes"] = static_cast<double>(shapes);
  state.counters["collect_ms"] = 1e3 * collectSeconds / static_cast<double>(state.iterations());
  state.counters["resolve_ms"] = 1e3 * resolveSeconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_CollectAndResolve)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

// Reading a ladder's file text into the drawing model: the one-pass reader, and the strict
// reader it falls back on (which builds a JSON tree first).
template <drafton::DrawingData (*Read)(std::string_view, const std::string&)>
void BM_Read(benchmark::State& state) {
  const std::string text =
      tw::bench::ToNativeJson(tw::bench::MakeLadder(tw::bench::SectionsForShapes(state.range(0))));
  for (auto _ : state) {
    auto drawing = Read(text, "ladder");
    benchmark::DoNotOptimize(drawing.pages.data());
    state.PauseTiming();  // freeing the model is not part of reading
    drawing = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Read<drafton::ReadDrawingText>)
    ->Name("BM_ReadFast")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<drafton::ReadDrawingTextStrictly>)
    ->Name("BM_ReadStrictly")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The same ladder drawn in draw.io, read into the same model.
void BM_ReadDrawio(benchmark::State& state) {
  const std::string text =
      tw::bench::MakeDrawioLadder(tw::bench::SectionsForShapes(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto drawing = drafton::ReadDrawioText(text, "ladder.drawio");
    benchmark::DoNotOptimize(drawing.pages.data());
    state.PauseTiming();
    drawing = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDrawio)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
