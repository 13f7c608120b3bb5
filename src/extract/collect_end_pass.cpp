#include "extract/collect_end_pass.h"

#include <exception>
#include <string>

#include "extract/collect_progress.h"
#include "run/highlight.h"
#include "run/report.h"
#include "run/shape_finder.h"

namespace tw::collect {
namespace {

// The host's answer, which must be there; kept by value so that it outlives its use.
template <typename T>
std::shared_ptr<T> Need(std::shared_ptr<T> answer, const char* what) {
  if (!answer) throw host::HostError(what);
  return answer;
}

// Deselects every record's shape, looked up by name on the active page (group members
// included: a reader may select members), with the progress share [base, base + 0.1].
template <typename Collection, typename NameOf>
void DeselectAll(RunContext& ctx, const Collection& records, NameOf nameOf, double base,
                 ShapeFinder& shapes, host::Window& window, std::string& where) {
  const double n = ctx.State.ShapeCount;
  std::int32_t j = 0;
  for (const auto& record : records) {
    ++j;
    const std::string& name = nameOf(record);
    where = ShapeLabel(name);
    window.Select(*Need(shapes.Find(name), "the active page has no shape of this name"),
                  host::Window::kDeselect);
    const auto tenTimesCount = static_cast<std::int32_t>(10 * records.Count());
    const double share = static_cast<double>(j) / tenTimesCount + base;
    ShowProgress(ctx, share * n, share * 100);
    Yield(ctx);
  }
}

// A plain selection: every collected shape is removed from it, elements then wires.
void DeselectCollected(RunContext& ctx, std::string& where) {
  auto& app = *ctx.HostApp;
  const auto shapes = Need(Need(app.ActivePage(), "no active page")->Shapes(), "no page shapes");
  const auto window = Need(app.ActiveWindow(), "no active window");
  const auto elementName = [](const Component& c) -> const std::string& { return c.szShapeName; };
  const auto wireName = [](const Node& node) -> const std::string& { return node.ShapeName; };
  ShapeFinder finder(*shapes);
  DeselectAll(ctx, ctx.Model.Components, elementName, 0.8, finder, *window, where);
  DeselectAll(ctx, ctx.Model.Nodes, wireName, 0.9, finder, *window, where);
}

// A group's members are not themselves selected, so deselecting them would change nothing:
// the selection is rebuilt from the members that entered no collection instead.
void SelectUnusedMembers(RunContext& ctx, const std::vector<UnusedShape>& unused,
                         std::string& where) {
  const auto window = Need(ctx.HostApp->ActiveWindow(), "no active window");
  window->DeSelectAll();
  const std::int32_t n = ctx.State.ShapeCount;
  auto next = unused.begin();
  for (std::int32_t k = 1; k <= n; ++k) {
    if (next != unused.end() && next->index == k) {
      where = ShapeLabel(next->shape->Name());
      window->Select(*next->shape, host::Window::kSelect);
      ++next;
    }
    const double share = static_cast<double>(k) / n * 0.2 + 0.8;
    ShowProgress(ctx, share * n, share * 100);
    Yield(ctx);
  }
}

void TryRestoreScreenupdating(host::Application& app) {
  try {
    app.SetScreenupdating(true);
  } catch (const std::exception&) {
    // The failure that brought us here is the one reported.
  }
}

}  // namespace

std::string ShapeLabel(const std::string& name) { return ShapeDetail(name); }

StageOutcome RunEndPass(RunContext& ctx, const std::vector<UnusedShape>& unused) {
  const double c = ctx.Options.CheckErrors;
  const std::int32_t n = ctx.State.ShapeCount;
  const auto mainShare = static_cast<std::int16_t>(100 - 20 * ctx.Options.CheckErrors);
  ShowProgress(ctx, 0.8 * c * n, n > 0 ? static_cast<double>(n) / n * mainShare : mainShare);

  auto& app = *ctx.HostApp;
  std::string where = "Updating the selection";
  int selected = 0;
  try {
    app.SetScreenupdating(false);
    if (ctx.State.ShapeListIsGroup) {
      SelectUnusedMembers(ctx, unused, where);
    } else {
      DeselectCollected(ctx, where);
    }
    where = "Updating the selection";
    app.SetScreenupdating(true);
    selected =
        Need(Need(app.ActiveWindow(), "no active window")->Selection(), "no selection")->Count();
  } catch (const std::exception& error) {
    TryRestoreScreenupdating(app);
    return HostFailure(ctx, where + ": " + error.what());
  }
  if (selected <= 0) return std::nullopt;

  ctx.Services.Progress->Hide();
  const std::string prompt =
      ctx.Texts.Get(text_id::kNotGlued) + "\n\n" + ctx.Texts.Get(text_id::kContinueOrStop);
  if (!AskToGoOn(ctx, prompt)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw::collect
