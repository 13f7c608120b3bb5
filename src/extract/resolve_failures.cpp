#include <memory>
#include <string>

#include "extract/resolve_steps.h"
#include "model/text.h"
#include "run/netlist_main.h"

namespace tw::resolve {
namespace {

// Depth first through groups; names are unique on a page, members included.
std::shared_ptr<host::Shape> FindByFoldedName(const host::ShapeList& list,
                                              const std::string& foldedName) {
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    auto shape = list.Item(i);
    if (!shape) continue;
    if (FoldKey(shape->Name()) == foldedName) return shape;
    const auto members = shape->Shapes();
    if (!members) continue;
    if (auto found = FindByFoldedName(*members, foldedName)) return found;
  }
  return nullptr;
}

std::shared_ptr<host::Shape> FindOnPage(const host::PageShapes& shapes, const std::string& name) {
  try {
    if (auto shape = shapes.ItemByName(name)) return shape;
  } catch (const host::HostError&) {
    // Not a top-level shape: a group member, looked for below.
  }
  return FindByFoldedName(shapes, FoldKey(name));
}

}  // namespace

void Fail(RunContext& ctx, int textId, const std::string& detail) {
  ShowMessage(ctx, ctx.Texts.Get(textId) + "\r\r" + detail, msg::kStop,
              ctx.Texts.Get(text_id::kErrorTitle));
  ctx.State.ContinueRun = false;
}

void HighlightShape(RunContext& ctx, const std::string& name) {
  if (!ctx.HostApp) return;
  // The run has already stopped with a message; a failing highlight changes nothing.
  try {
    const auto window = ctx.HostApp->ActiveWindow();
    const auto page = ctx.HostApp->ActivePage();
    if (!window || !page) return;
    window->DeSelectAll();
    const auto shapes = page->Shapes();
    if (!shapes) return;
    if (const auto shape = FindOnPage(*shapes, name)) window->Select(*shape, host::Window::kSelect);
  } catch (const host::HostError&) {
  }
}

}  // namespace tw::resolve
