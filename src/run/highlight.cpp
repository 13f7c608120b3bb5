#include "run/highlight.h"

#include <memory>
#include <unordered_map>

#include "model/text.h"

namespace tw {
namespace {

using ShapeIndex = std::unordered_map<std::string, std::shared_ptr<host::Shape>>;

// Every shape of the page, group members included, by folded name.
void IndexShapes(const host::ShapeList& list, ShapeIndex& index) {
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    auto shape = list.Item(i);
    if (!shape) continue;
    index.emplace(FoldKey(shape->Name()), shape);
    if (const auto members = shape->Shapes()) IndexShapes(*members, index);
  }
}

// Top-level shapes are found by name; group members through one walk of the page, made
// only when a name is not at the top level.
class ShapeFinder {
 public:
  explicit ShapeFinder(const host::PageShapes& shapes) : shapes_(shapes) {}

  std::shared_ptr<host::Shape> Find(const std::string& name) {
    try {
      if (auto shape = shapes_.ItemByName(name)) return shape;
    } catch (const host::HostError&) {
      // Not a top-level shape: a group member, looked for below.
    }
    if (!indexed_) {
      IndexShapes(shapes_, index_);
      indexed_ = true;
    }
    const auto found = index_.find(FoldKey(name));
    return found == index_.end() ? nullptr : found->second;
  }

 private:
  const host::PageShapes& shapes_;
  bool indexed_ = false;
  ShapeIndex index_;
};

}  // namespace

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
