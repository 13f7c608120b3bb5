#include "extract/collect_end_pass.h"

#include <exception>
#include <string>
#include <utility>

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

// Where a failure happened: a text, or the shape of a record, labelled only when reported
// (the pass visits every record).
struct Where {
  std::string text;
  const std::string* name = nullptr;

  void Set(std::string label) {
    text = std::move(label);
    name = nullptr;
  }
  std::string Label() const { return name != nullptr ? ShapeLabel(*name) : text; }
};

// Deselects every record's shape, with the progress share from `base` on, a tenth of the bar
// (kPassesPerBar). The shape is shapeList's item where collection met it (`places`, when
// given) or the one of the record's name on the active page (group members included: a
// reader may select members).
template <typename Collection, typename NameOf>
void DeselectAll(const CollectJob& job, const Collection& records, NameOf nameOf,
                 const CollectedShapes& collected, const std::vector<std::uint32_t>* places,
                 double base, ShapeFinder& finder, host::Window& window, Where& where) {
  const double n = job.state.shapeCount;
  const auto passSteps = static_cast<std::int32_t>(kPassesPerBar * records.Count());
  std::int32_t j = 0;
  for (const auto& record : records) {
    const std::string& name = nameOf(record);
    where.name = &name;
    if (places != nullptr) {
      const auto place = static_cast<int>((*places)[static_cast<std::size_t>(j)]);
      window.Select(*Need(collected.list->Item(place + 1), "the list has no shape at this place"),
                    host::SelectAction::kDeselect);
    } else {
      window.Select(*Need(finder.Find(name), "the active page has no shape of this name"),
                    host::SelectAction::kDeselect);
    }
    ++j;
    const double share = static_cast<double>(j) / passSteps + base;
    ShowProgress(job.report, share * n, share * 100);
    Yield(job.report);
  }
}

// A plain selection: every collected shape is removed from it, elements then wires.
void DeselectCollected(const CollectJob& job, const CollectedShapes& collected, Where& where) {
  auto& app = *job.report.hostApp;
  const auto shapes = Need(Need(app.ActivePage(), "no active page")->Shapes(), "no page shapes");
  const auto window = Need(app.ActiveWindow(), "no active window");
  const auto elementName = [](const Component& c) -> const std::string& { return c.shapeName; };
  const auto wireName = [](const Node& node) -> const std::string& { return node.shapeName; };
  const bool known = collected.known && collected.list != nullptr &&
                     collected.elements.size() == job.model.components.Count() &&
                     collected.wires.size() == job.model.nodes.Count();
  ShapeFinder finder(*shapes);
  DeselectAll(job, job.model.components, elementName, collected,
              known ? &collected.elements : nullptr, kEndPassStart, finder, *window, where);
  DeselectAll(job, job.model.nodes, wireName, collected, known ? &collected.wires : nullptr,
              kWiresPassStart, finder, *window, where);
}

// A group's members are not themselves selected, so deselecting them would change nothing:
// the selection is rebuilt from the members that entered no collection instead.
void SelectUnusedMembers(const CollectJob& job, const std::vector<UnusedShape>& unused,
                         Where& where) {
  const auto window = Need(job.report.hostApp->ActiveWindow(), "no active window");
  window->DeSelectAll();
  const std::int32_t n = job.state.shapeCount;
  auto next = unused.begin();
  for (std::int32_t k = 1; k <= n; ++k) {
    if (next != unused.end() && next->index == k) {
      where.Set(ShapeLabel(next->name));
      window->Select(*Need(job.state.shapeList->Item(k), "the list has no shape at this place"),
                     host::SelectAction::kSelect);
      ++next;
    }
    const double share = static_cast<double>(k) / n * kEndPassShare + kEndPassStart;
    ShowProgress(job.report, share * n, share * 100);
    Yield(job.report);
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

StageOutcome RunEndPass(const CollectJob& job, const std::vector<UnusedShape>& unused,
                        const CollectedShapes& collected) {
  const std::int32_t n = job.state.shapeCount;
  ShowProgress(job.report, EndPassOpening(job.checkErrors) * n, MainLoopPercent(job.checkErrors));

  auto& app = *job.report.hostApp;
  Where where{"Updating the selection"};
  int selected = 0;
  try {
    app.SetScreenupdating(false);
    if (job.state.shapeListIsGroup) {
      SelectUnusedMembers(job, unused, where);
    } else {
      DeselectCollected(job, collected, where);
    }
    where.Set("Updating the selection");
    app.SetScreenupdating(true);
    selected =
        Need(Need(app.ActiveWindow(), "no active window")->Selection(), "no selection")->Count();
  } catch (const std::exception& error) {
    TryRestoreScreenupdating(app);
    return HostFailure(job.report.table, where.Label() + ": " + error.what());
  }
  if (selected <= 0) return std::nullopt;

  job.report.services.progress->Hide();
  const std::string prompt = job.report.table.Get(text_id::kNotGlued) + "\n\n" +
                             job.report.table.Get(text_id::kContinueOrStop);
  if (!AskToGoOn(job.report, prompt)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw::collect
