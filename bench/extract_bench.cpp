#include <benchmark/benchmark.h>

#include <chrono>

#include "drafton/drawing_reader.h"
#include "drafton/drawio_reader.h"
#include "drafton/inprocess_host.h"
#include "drawio_ladder.h"
#include "driver/netlist_main.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "ladder.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class SilentMessages : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override { return tw::Answer::kOk; }
};

// CollectShapes and ResolveNodes over a ladder of about state.range(0) shapes.
void BM_CollectAndResolve(benchmark::State& state) {
  const auto drawing =
      tw::bench::MakeLadder(tw::bench::SectionsForShapes(static_cast<int>(state.range(0))));
  SilentMessages messages;
  tw::ProgressWindow progress;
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
    ctx->Services = {&messages, &progress, nullptr, nullptr, nullptr};
    ctx->Options.UnnamedPrefix = "$N000";
    ctx->HostApp = app;
    ctx->State.ShapeList = app->ActiveWindow()->Selection();
    ctx->State.ShapeCount = ctx->State.ShapeList->Count();
    shapes = ctx->State.ShapeCount;
    state.ResumeTiming();

    const auto start = Clock::now();
    const tw::Reporter report(*ctx);
    tw::StageOutcome stop =
        tw::CollectShapes(ctx->State, ctx->Options.CheckErrors, ctx->Model, report);
    const auto collected = Clock::now();
    if (!stop) stop = tw::ResolveNodes(ctx->Model, ctx->Options, report);
    collectSeconds += Seconds(collected - start);
    resolveSeconds += Seconds(Clock::now() - collected);
    if (stop) state.SkipWithError("the ladder did not convert");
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
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// One resistor with state.range(0) wires glued to its first connection point and one
// wire to its second: the connects all meet on one point.
drafton::DrawingData MakeStar(int wires) {
  drafton::DrawingData drawing;
  drawing.name = "Star";
  drafton::PageData& page = drawing.pages.emplace_back();
  page.name = "Page-1";
  drafton::ShapeData resistor;
  resistor.name = "Resistor.1";
  resistor.text = "R1 1k";
  resistor.connectionPoints = {{0, 0.5}, {1, 0.5}};
  page.shapes.push_back(resistor);
  for (int w = 0; w <= wires; ++w) {
    drafton::ShapeData wire;
    wire.name = "Wire." + std::to_string(w + 2);
    wire.oneD = true;
    page.shapes.push_back(wire);
    const char* point = w < wires ? "Connections.X1" : "Connections.X2";
    page.connects.push_back({wire.name, "BeginX", resistor.name, point});
  }
  return drawing;
}

// CollectShapes and ResolveNodes with state.range(0) connects on one point.
void BM_ConnectsOnOnePoint(benchmark::State& state) {
  const auto drawing = MakeStar(static_cast<int>(state.range(0)));
  SilentMessages messages;
  tw::ProgressWindow progress;
  std::shared_ptr<drafton::InProcessApplication> app;
  std::unique_ptr<tw::RunContext> ctx;
  for (auto _ : state) {
    state.PauseTiming();
    ctx.reset();
    app = std::make_shared<drafton::InProcessApplication>();
    app->Open(drawing);
    app->SelectAllTopLevel();
    ctx = std::make_unique<tw::RunContext>();
    ctx->Services = {&messages, &progress, nullptr, nullptr, nullptr};
    ctx->Options.UnnamedPrefix = "N";
    ctx->Options.CheckErrors = tw::ErrorChecking::kOff;
    ctx->HostApp = app;
    ctx->State.ShapeList = app->ActiveWindow()->Selection();
    ctx->State.ShapeCount = ctx->State.ShapeList->Count();
    state.ResumeTiming();

    const tw::Reporter report(*ctx);
    tw::StageOutcome stop =
        tw::CollectShapes(ctx->State, ctx->Options.CheckErrors, ctx->Model, report);
    if (!stop) stop = tw::ResolveNodes(ctx->Model, ctx->Options, report);
    if (stop) state.SkipWithError("the star did not convert");
    benchmark::DoNotOptimize(ctx->Model.NodeMaps.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConnectsOnOnePoint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading a ladder's file text into the drawing model: the one-pass reader, and the strict
// reader it falls back on (which builds a JSON tree first).
template <drafton::DrawingData (*Read)(std::string_view, const std::string&)>
void BM_Read(benchmark::State& state) {
  const std::string text = tw::bench::ToNativeJson(
      tw::bench::MakeLadder(tw::bench::SectionsForShapes(static_cast<int>(state.range(0)))));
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

// Opening a read ladder in the in-process host: its shapes, glue and selection, with the
// places the reader resolved (the command line's path).
void BM_Open(benchmark::State& state) {
  const drafton::DrawingData drawing = drafton::ReadDrawingText(
      tw::bench::ToNativeJson(
          tw::bench::MakeLadder(tw::bench::SectionsForShapes(static_cast<int>(state.range(0))))),
      "ladder");
  for (auto _ : state) {
    state.PauseTiming();
    drafton::DrawingData copy = drawing;
    auto app = std::make_shared<drafton::InProcessApplication>();
    state.ResumeTiming();
    app->Open(std::move(copy));
    benchmark::DoNotOptimize(app.get());
    state.PauseTiming();  // closing is not part of opening
    app.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Open)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
