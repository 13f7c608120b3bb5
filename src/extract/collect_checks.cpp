#include "extract/collect_checks.h"

#include "model/text.h"
#include "run/highlight.h"
#include "run/netlist_main.h"

namespace tw::collect {

bool CheckShapeText(RunContext& ctx, const std::string& name, const std::string& text) {
  if (!FirstControlCharacter(text, true)) return true;
  StopRun(ctx, ctx.Table.Get(text_id::kControlCharacter) + "\r\r" + ShapeDetail(name) + ": " +
                   VisibleText(text));
  return false;
}

}  // namespace tw::collect
