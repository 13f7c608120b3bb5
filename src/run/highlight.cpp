#include "run/highlight.h"

#include "model/text.h"
#include "run/shape_finder.h"

namespace tw {

std::string ShapeDetail(const std::string& name) { return "Shape \"" + VisibleText(name) + "\""; }

void HighlightShapes(RunContext& ctx, const std::vector<std::string>& names) {
  if (!ctx.HostApp) return;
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
      if (const auto shape = finder.Find(name)) window->Select(*shape, host::Window::kSelect);
    }
    ctx.HostApp->SetScreenupdating(true);
  } catch (const host::HostError&) {
    try {
      ctx.HostApp->SetScreenupdating(true);
    } catch (const host::HostError&) {
    }
  }
}

}  // namespace tw
