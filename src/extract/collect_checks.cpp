#include "extract/collect_checks.h"

#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw::collect {

StageOutcome CheckShapeText(const StringTable& table, std::string_view name,
                            std::string_view text) {
  if (!FirstControlCharacter(text, true)) return std::nullopt;
  return RunStop{StopKind::kDrawingError,
                 Message{table.Get(text_id::kControlCharacter),
                         ShapeDetail(std::string(name)) + ": " + VisibleText(text),
                         MessageStyle::kStop, table.Get(text_id::kErrorTitle)}};
}

}  // namespace tw::collect
