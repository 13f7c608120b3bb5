#include <string>

#include "extract/resolve_steps.h"
#include "model/text.h"
#include "run/highlight.h"

namespace tw::resolve {

RunStop Fail(const RunContext& ctx, int textId, const std::string& detail) {
  return ErrorStop(ctx, StopKind::kDrawingError, textId, VisibleText(detail));
}

RunStop Fail(const RunContext& ctx, int textId, const std::string& detail,
             const std::string& shapeName) {
  return ErrorStop(ctx, StopKind::kDrawingError, textId,
                   VisibleText(detail) + "\n" + ShapeDetail(shapeName));
}

void HighlightShape(RunContext& ctx, const std::string& name) { HighlightShapes(ctx, {name}); }

}  // namespace tw::resolve
