#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/inprocess_host.h"
#include "drafton/native/drawing_reader.h"
#include "drawio_ladder.h"
#include "driver/netlist_main.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "ladder.h"
#include "output/netlist_writer.h"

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
    ctx->services = {&messages, &progress, nullptr, nullptr, nullptr};
    ctx->options.unnamedPrefix = "$N000";
    ctx->hostApp = app;
    ctx->state.shapeList = app->ActiveWindow()->Selection();
    ctx->state.shapeCount = ctx->state.shapeList->Count();
    shapes = ctx->state.shapeCount;
    state.ResumeTiming();

    const auto start = Clock::now();
    const tw::Reporter report(*ctx);
    tw::StageOutcome stop =
        tw::CollectShapes(ctx->state, ctx->options.checkErrors, ctx->model, report);
    const auto collected = Clock::now();
    if (!stop) stop = tw::ResolveNodes(ctx->model, ctx->options, report);
    collectSeconds += Seconds(collected - start);
    resolveSeconds += Seconds(Clock::now() - collected);
    if (stop) state.SkipWithError("the ladder did not convert");
    benchmark::DoNotOptimize(ctx->model.nodeMaps.Count());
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
    page.AddConnect(wire.name, "BeginX", resistor.name, point);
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
    ctx->services = {&messages, &progress, nullptr, nullptr, nullptr};
    ctx->options.unnamedPrefix = "N";
    ctx->options.checkErrors = tw::ErrorChecking::kOff;
    ctx->hostApp = app;
    ctx->state.shapeList = app->ActiveWindow()->Selection();
    ctx->state.shapeCount = ctx->state.shapeList->Count();
    state.ResumeTiming();

    const tw::Reporter report(*ctx);
    tw::StageOutcome stop =
        tw::CollectShapes(ctx->state, ctx->options.checkErrors, ctx->model, report);
    if (!stop) stop = tw::ResolveNodes(ctx->model, ctx->options, report);
    if (stop) state.SkipWithError("the star did not convert");
    benchmark::DoNotOptimize(ctx->model.nodeMaps.Count());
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

// The write stage alone, on a ladder of about state.range(0) shapes collected and resolved
// once: composing the netlist's bytes in memory (checks included), and the whole stage with
// the file written.
class FixedClock : public tw::Clock {
 public:
  tw::RunMoment Now() const override { return {"3/14/2024", "9:05:00 AM"}; }
};

struct ResolvedLadder {
  SilentMessages messages;
  tw::ProgressWindow progress;
  FixedClock clock;
  std::shared_ptr<drafton::InProcessApplication> app;
  tw::RunContext ctx;
  std::int64_t shapes = 0;
};

// Built once per size: collecting and resolving a million shapes takes seconds.
ResolvedLadder& ResolvedLadderOf(int shapes) {
  static std::map<int, std::unique_ptr<ResolvedLadder>> ladders;
  auto& ladder = ladders[shapes];
  if (ladder) return *ladder;
  ladder = std::make_unique<ResolvedLadder>();
  ladder->app = std::make_shared<drafton::InProcessApplication>();
  ladder->app->Open(tw::bench::MakeLadder(tw::bench::SectionsForShapes(shapes)));
  tw::RunContext& ctx = ladder->ctx;
  ctx.services = {&ladder->messages, &ladder->progress, nullptr, nullptr, &ladder->clock};
  ctx.options.unnamedPrefix = "$N000";
  ctx.hostApp = ladder->app;
  ctx.state.shapeList = ladder->app->ActiveWindow()->Selection();
  ctx.state.shapeCount = ctx.state.shapeList->Count();
  ctx.state.documentName = ladder->app->ActiveDocument()->Name();
  ladder->shapes = ctx.state.shapeCount;
  const tw::Reporter report(ctx);
  tw::StageOutcome stop = tw::CollectShapes(ctx.state, ctx.options.checkErrors, ctx.model, report);
  if (!stop) stop = tw::ResolveNodes(ctx.model, ctx.options, report);
  if (stop) throw std::runtime_error("the ladder did not convert");
  return *ladder;
}

// The command line writes once, after the stages have filled the caches with other data:
// each pass starts with the model out of the caches.
void EvictCaches() {
  static std::vector<std::uint64_t> other(std::size_t{64} << 17);  // 64 MB, twice the L3 here
  for (std::uint64_t& word : other) word += 1;
  benchmark::DoNotOptimize(other.data());
}

template <bool kToFile>
void BM_Write(benchmark::State& state) {
  ResolvedLadder& ladder = ResolvedLadderOf(static_cast<int>(state.range(0)));
  tw::RunContext& ctx = ladder.ctx;
  const auto output = std::filesystem::temp_directory_path() /
                      ("tw-write-bench-" + std::to_string(::getpid()) + ".net");
  ctx.options.outputPath = output.string();
  const tw::Reporter report(ctx);
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EvictCaches();
    state.ResumeTiming();
    tw::StageOutcome stop;
    if constexpr (kToFile) {
      stop = tw::WriteNetlist(ctx.model, ctx.options, ctx.state.documentName, ladder.clock, report);
    } else {
      std::string netlist;
      stop = tw::ComposeNetlist(ctx.model, ctx.options.checkErrors, ctx.state.documentName,
                                ladder.clock, report, "", netlist);
      bytes = netlist.size();
      benchmark::DoNotOptimize(netlist.data());
    }
    if (stop) state.SkipWithError("the netlist was not written");
  }
  if constexpr (kToFile) bytes = std::filesystem::file_size(output);
  std::filesystem::remove(output);
  state.counters["shapes"] = static_cast<double>(ladder.shapes);
  state.counters["netlist_MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Write<false>)
    ->Name("BM_ComposeNetlist")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<true>)
    ->Name("BM_WriteNetlist")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
