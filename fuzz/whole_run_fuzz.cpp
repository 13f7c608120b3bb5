// The whole run from drawing bytes to netlist bytes, in memory: read, open, select every
// top-level shape when the drawing stores no selection, check, collect, resolve, compose.
// Refusals are messages; an internal error (an exception a stage lets out) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drafton/drawing_reader.h"
#include "drafton/inprocess_host.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "output/netlist_writer.h"
#include "run/netlist_main.h"

namespace {

class AnswerOk : public tw::MessageBox {
 public:
  int Show(const std::string&, int, const std::string&) override { return tw::msg::kOk; }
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

  tw::PrepareRun(ctx);
  try {
    if (ctx.State.ContinueRun) tw::CollectShapes(ctx);
    if (ctx.State.ContinueRun) tw::ResolveNodes(ctx);
    if (ctx.State.ContinueRun) tw::ComposeNetlist(ctx, "* header\r\n");
  } catch (const tw::host::HostError&) {
  }
  return 0;
}
