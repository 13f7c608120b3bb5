#include <benchmark/benchmark.h>

#include "drafton/inprocess_host.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "ladder.h"
#include "run/netlist_main.h"

namespace {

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

    tw::CollectShapes(*ctx);
    tw::ResolveNodes(*ctx);
    if (!ctx->State.ContinueRun) state.SkipWithError("the ladder did not convert");
    benchmark::DoNotOptimize(ctx->Model.NodeMaps.Count());
  }
  state.counters["shapes"] = static_cast<double>(shapes);
  state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_CollectAndResolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
