#include <string>

#include "extract/resolve_steps.h"
#include "model/text.h"
#include "run/highlight.h"
#include "run/netlist_main.h"

namespace tw::resolve {

void Fail(RunContext& ctx, int textId, const std::string& detail) {
  ShowMessage(ctx, ctx.Texts.Get(textId) + "\r\r" + VisibleText(detail), msg::kStop,
              ctx.Texts.Get(text_id::kErrorTitle));
  ctx.State.ContinueRun = false;
}

void Fail(RunContext& ctx, int textId, const std::string& detail, const std::string& shapeName) {
  ShowMessage(ctx,
              ctx.Texts.Get(textId) + "\r\r" + VisibleText(detail) + "\r" + ShapeDetail(shapeName),
              msg::kStop, ctx.Texts.Get(text_id::kErrorTitle));
  ctx.State.ContinueRun = false;
}

void HighlightShape(RunContext& ctx, const std::string& name) { HighlightShapes(ctx, {name}); }

}  // namespace tw::resolve
