#pragma once

// The run on an opened drawing, in memory, as the driver runs it but composing the netlist
// instead of writing it. Refusals are stops with a message; an exception a stage lets out
// (other than Drafton's failure) or a stop without its message is a fault.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "drafton/host/inprocess_host.h"
#include "driver/netlist_main.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "output/netlist_writer.h"
#include "run/report.h"

namespace tw::fuzz {

class AnswerOk : public MessageBox {
 public:
  Answer Show(const Message&) override { return Answer::kOk; }
};

class FixedMoment : public Clock {
 public:
  RunMoment Now() const override { return {"1/2/2024", "3:04:05 AM"}; }
};

// Selects every top-level shape when the drawing stores no selection; `checkErrors` turns
// error checking on.
inline void RunInMemory(const std::shared_ptr<drafton::InProcessApplication>& app,
                        bool checkErrors) {
  if (app->SelectedNames().empty()) app->SelectAllTopLevel();

  AnswerOk messages;
  ProgressWindow progress;
  FixedMoment clock;
  RunContext ctx;
  ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
  ctx.options.outputPath = "/dev/null";  // probed only; the netlist stays in memory
  ctx.options.unnamedPrefix = "N";
  ctx.options.checkErrors = checkErrors ? ErrorChecking::kOn : ErrorChecking::kOff;
  ctx.hostApp = app;

  StageOutcome stop = PrepareRun(ctx);
  std::string netlist;
  try {
    const Reporter report(ctx);
    if (!stop) stop = CollectShapes(ctx.state, ctx.options.checkErrors, ctx.model, report);
    if (!stop) stop = ResolveNodes(ctx.model, ctx.options, report);
    if (!stop)
      stop = ComposeNetlist(ctx.model, ctx.options.checkErrors, ctx.state.documentName, clock,
                            report, "* header\r\n", netlist);
  } catch (const host::HostError&) {
    return;  // the driver reports these as Drafton's failure
  }
  if (stop && stop->kind != StopKind::kCancelled && !stop->message) std::abort();
}

}  // namespace tw::fuzz
