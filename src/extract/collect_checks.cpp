/*
 * Screens one shape's text before collection stores it in the model, turning a forbidden character
 * into a drawing error that ends the run.
 */
#include "extract/collect_checks.h"

#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw::collect {

// Only the text is examined; the name just labels the message.
StageOutcome CheckShapeText(const RunContext& ctx, const std::string& name,
                            const std::string& text) {
  if (!FirstControlCharacter(text, true)) return std::nullopt;
  return RunStop{StopKind::kDrawingError,
                 Message{ctx.Table.Get(text_id::kControlCharacter),
                         ShapeDetail(name) + ": " + VisibleText(text), MessageStyle::kStop,
                         ctx.Texts.Get(text_id::kErrorTitle)}};
}

}  // namespace tw::collect
