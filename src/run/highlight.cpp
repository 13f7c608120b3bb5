#include "run/highlight.h"

#include "model/text.h"
#include "run/shape_finder.h"

namespace tw {

std::string ShapeDetail(const std::string& name) { return "Shape \"" + VisibleText(name) + "\""; }

void HighlightShapes(const Reporter& report, const std::vector<std::string>& names) {
  host::Application* app = report.hostApp;
  if (app == nullptr) return;
  try {
    const auto window = app->ActiveWindow();
    const auto page = app->ActivePage();
    if (!window || !page) return;
    const auto shapes = page->Shapes();
    if (!shapes) return;
    // One repaint for the whole batch of selection changes.
    app->SetScreenupdating(false);
    window->DeSelectAll();
    ShapeFinder finder(*shapes);
    for (const auto& name : names) {
      if (const auto shape = finder.Find(name)) window->Select(*shape, host::SelectAction::kSelect);
    }
    app->SetScreenupdating(true);
  } catch (const host::HostError&) {
    try {
      app->SetScreenupdating(true);
    } catch (const host::HostError&) {
    }
  }
}

}  // namespace tw
