#include "extract/collect_checks.h"

#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw::collect {

StageOutcome CheckShapeText(const StringTable& table, const std::string& name,
                            const std::string& text) {
  if (!FirstControlCharacter(text, true)) return std::nullopt;
  return RunStop{
      StopKind::kDrawingError,
      Message{table.Get(text_id::kControlCharacter), ShapeDetail(name) + ": " + VisibleText(text),
              MessageStyle::kStop, table.Get(text_id::kErrorTitle)}};
}

}  // namespace tw::collect
