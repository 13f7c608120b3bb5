#include <benchmark/benchmark.h>

#include <memory>

#include "drafton/host/inprocess_host.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "ladder.h"
#include "simcheck/simulation_checks.h"

namespace {

// Answers OK and counts: a sound ladder is asked nothing.
class CountingMessages : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override {
    ++shown;
    return tw::Answer::kOk;
  }
  int shown = 0;
};

// The checks a simulation makes before ngspice, on a resolved ladder of about
// state.range(0) shapes: the cost they add to every Simulate.
void BM_CheckBeforeSimulating(benchmark::State& state) {
  const auto drawing =
      tw::bench::MakeLadder(tw::bench::SectionsForShapes(static_cast<int>(state.range(0))));
  CountingMessages messages;
  tw::ProgressWindow progress;
  auto app = std::make_shared<drafton::InProcessApplication>();
  app->Open(drawing);
  tw::RunContext ctx;
  ctx.services = {&messages, &progress, nullptr, nullptr, nullptr};
  ctx.options.unnamedPrefix = "$N000";
  ctx.options.checkErrors = tw::ErrorChecking::kOff;
  ctx.hostApp = app;
  ctx.state.shapeList = app->ActiveWindow()->Selection();
  ctx.state.shapeCount = ctx.state.shapeList->Count();
  const tw::Reporter report(ctx);
  if (tw::CollectShapes(ctx.state, ctx.options.checkErrors, ctx.model, report) ||
      tw::ResolveNodes(ctx.model, ctx.options, report)) {
    state.SkipWithError("the ladder did not convert");
    return;
  }
  const tw::sim::Analysis op = tw::sim::ParseAnalysis("op");
  for (auto _ : state)
    benchmark::DoNotOptimize(tw::simcheck::CheckBeforeSimulating(ctx.model, op, report));
  state.counters["elements"] = static_cast<double>(ctx.model.components.Count());
  state.counters["questions"] =
      static_cast<double>(messages.shown) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(ctx.model.components.Count()));
}
BENCHMARK(BM_CheckBeforeSimulating)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
