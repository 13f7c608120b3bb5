#include "run/highlight.h"

#include <memory>

#include "model/text.h"

namespace tw {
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

std::string ShapeDetail(const std::string& name) { return "Shape \"" + VisibleText(name) + "\""; }

void HighlightShapes(RunContext& ctx, const std::vector<std::string>& names) {
  if (!ctx.HostApp) return;
  try {
    const auto window = ctx.HostApp->ActiveWindow();
    const auto page = ctx.HostApp->ActivePage();
    if (!window || !page) return;
    window->DeSelectAll();
    const auto shapes = page->Shapes();
    if (!shapes) return;
    for (const auto& name : names)
      if (const auto shape = FindOnPage(*shapes, name))
        window->Select(*shape, host::Window::kSelect);
  } catch (const host::HostError&) {
  }
}

}  // namespace tw
