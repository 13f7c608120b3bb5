#include <string>

#include "extract/resolve_steps.h"
#include "model/text.h"
#include "run/highlight.h"

namespace tw::resolve {

RunStop Fail(const ResolveJob& job, int textId, const std::string& detail) {
  return ErrorStop(job.report.table, StopKind::kDrawingError, textId, VisibleText(detail));
}

RunStop Fail(const ResolveJob& job, int textId, const std::string& detail,
             const std::string& shapeName) {
  return ErrorStop(job.report.table, StopKind::kDrawingError, textId,
                   VisibleText(detail) + "\n" + ShapeDetail(shapeName));
}

void HighlightShape(const ResolveJob& job, const std::string& name) {
  HighlightShapes(job.report, {name});
}

}  // namespace tw::resolve
