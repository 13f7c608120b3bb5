/*
 * Shows a failure to the user and marks shapes in the host's active window; marking is optional
 * and gives up quietly when host, window or page is absent.
 */
#include <memory>
#include <string>
#include <vector>

#include "extract/resolve_steps.h"
#include "extract/shape_finder.h"
#include "model/text.h"
#include "run/netlist_main.h"

namespace tw::resolve {

void Fail(RunContext& ctx, int textId, const std::string& detail) {
  ShowMessage(ctx, ctx.Texts.Get(textId) + "\r\r" + detail, msg::kStop,
              ctx.Texts.Get(text_id::kErrorTitle));
  // Control returns to the caller, which has to leave its own step; only this flag records the
  // stop.
  ctx.State.ContinueRun = false;
}

void HighlightShape(RunContext& ctx, const std::string& name) { HighlightShapes(ctx, {name}); }

void HighlightShapes(RunContext& ctx, const std::vector<std::string>& names) {
  if (!ctx.HostApp) return;
  // The message is what counts; a failing highlight changes nothing.
  try {
    const auto window = ctx.HostApp->ActiveWindow();
    const auto page = ctx.HostApp->ActivePage();
    if (!window || !page) return;
    const auto shapes = page->Shapes();
    if (!shapes) return;
    // One repaint for the whole batch of selection changes.
    ctx.HostApp->SetScreenupdating(false);
    window->DeSelectAll();
    ShapeFinder finder(*shapes);
    for (const auto& name : names) {
      // A name the finder doesn't know is skipped, and the others are still selected.
      if (const auto shape = finder.Find(name)) window->Select(*shape, host::Window::kSelect);
    }
    ctx.HostApp->SetScreenupdating(true);
  } catch (const host::HostError&) {
    // The error may have struck while updating was off, so it is switched back on here.
    try {
      ctx.HostApp->SetScreenupdating(true);
    } catch (const host::HostError&) {
    }
  }
}

}  // namespace tw::resolve
