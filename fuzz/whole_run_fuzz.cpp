// The whole run from drawing bytes to netlist bytes, in memory: read, open, select every
// top-level shape when the drawing stores no selection, check, collect, resolve, compose.
// Refusals are stops with a message; an internal error (an exception a stage lets out) is
// a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "drafton/drawing_reader.h"
#include "drafton/inprocess_host.h"
#include "driver/netlist_main.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "output/netlist_writer.h"
#include "run/report.h"

namespace {

class AnswerOk : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override { return tw::Answer::kOk; }
};

class FixedMoment : public tw::Clock {
 public:
  tw::RunMoment Now() const override { return {"1/2/2024", "3:04:05 AM"}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto app = std::make_shared<drafton::InProcessApplication>();
  try {
    app->Open(drafton::ReadDrawingText(text, "fuzz.drafton.json"));
  } catch (const drafton::DrawingError&) {
    return 0;
  }
  if (app->SelectedNames().empty()) app->SelectAllTopLevel();

  AnswerOk messages;
  tw::ProgressWindow progress;
  tw::RunUi ui;
  FixedMoment clock;
  tw::RunContext ctx;
  ctx.Services = {&messages, &progress, &ui, nullptr, &clock};
  ctx.Options.OutputPath = "/dev/null";  // probed only; the netlist stays in memory
  ctx.Options.UnnamedPrefix = "N";
  ctx.Options.CheckErrors = static_cast<std::int16_t>(size % 2);
  ctx.HostApp = app;
  tw::LoadStrings(ctx);

  // The stages as the driver runs them, but composing the netlist instead of writing it.
  tw::StageOutcome stop = tw::PrepareRun(ctx);
  std::string netlist;
  try {
    if (!stop) stop = tw::CollectShapes(ctx);
    if (!stop) stop = tw::ResolveNodes(ctx);
    if (!stop) stop = tw::ComposeNetlist(ctx, "* header\r\n", netlist);
  } catch (const tw::host::HostError&) {
    return 0;  // the driver reports these as Drafton's failure
  }
  // Every stop but a Cancel carries the message the driver would show.
  if (stop && stop->kind != tw::StopKind::kCancelled && !stop->message) std::abort();
  return 0;
}
