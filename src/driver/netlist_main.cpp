#include "driver/netlist_main.h"

#include <exception>
#include <string>

#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "model/text.h"
#include "output/netlist_writer.h"
#include "run/bounded_file.h"
#include "run/file_probe.h"
#include "run/report.h"

namespace tw {
namespace {

constexpr const char* kSettingsSection = "Paths";

RunStop FailedCheck(const RunContext& ctx, int promptId, MessageStyle style, int titleId) {
  return {StopKind::kFailedCheck,
          Message{ctx.Table.Get(promptId), std::nullopt, style, ctx.Table.Get(titleId)}};
}

RunStop FailInformation(const RunContext& ctx, int promptId) {
  return FailedCheck(ctx, promptId, MessageStyle::kInformation, text_id::kProductTitle);
}

// A file probe's message with the path it tried, quoted so that blanks show.
RunStop FailOnPath(const RunContext& ctx, int promptId, const std::string& path) {
  return {StopKind::kFailedCheck,
          Message{ctx.Table.Get(promptId), "\"" + VisibleText(path) + "\"",
                  MessageStyle::kInformation, ctx.Table.Get(text_id::kProductTitle)}};
}

RunStop FailError(const RunContext& ctx, int promptId) {
  return FailedCheck(ctx, promptId, MessageStyle::kStop, text_id::kErrorTitle);
}

// An error of a text of the table and its detail.
RunStop FailWithTableText(const RunContext& ctx, int textId, const std::string& detail) {
  return {StopKind::kFailedCheck, Message{ctx.Table.Get(textId), detail, MessageStyle::kStop,
                                          ctx.Table.Get(text_id::kErrorTitle)}};
}

// The output must not replace the drawing or the header: reported with both paths. Keeps
// the document's name for the netlist's title.
StageOutcome CheckOutputNeighbours(RunContext& ctx) {
  const RunOptions& options = ctx.Options;
  const auto document = ctx.HostApp->ActiveDocument();
  if (document == nullptr) throw host::HostError("no document is active");
  ctx.State.DocumentName = document->Name();
  const std::string drawing = document->FullName();
  if (IsSameFile(options.OutputPath, drawing))
    return FailWithTableText(ctx, text_id::kOutputIsDrawing, options.OutputPath + "\n" + drawing);
  if (IsSameFile(options.OutputPath, options.HeaderPath))
    return FailWithTableText(ctx, text_id::kOutputIsHeader,
                             options.OutputPath + "\n" + options.HeaderPath);
  return std::nullopt;
}

// The Drafton checks of PrepareRun.
StageOutcome CheckDrawingAndSelection(RunContext& ctx) {
  auto& app = *ctx.HostApp;
  if (app.GetDocuments()->Count() == 0) return FailError(ctx, text_id::kNoDrawing);
  auto window = app.ActiveWindow();
  if (window->Type() != host::Window::kDrawingWindow)
    return FailError(ctx, text_id::kNotDrawingWindow);
  auto& state = ctx.State;
  state.ShapeList = window->Selection();
  state.ShapeCount = state.ShapeList->Count();
  state.ShapeListIsGroup = false;
  if (state.ShapeCount == 1) {
    state.ShapeList = state.ShapeList->Item(1)->Shapes();
    state.ShapeCount = state.ShapeList->Count();
    state.ShapeListIsGroup = true;
  }
  if (state.ShapeCount == 0) return FailInformation(ctx, text_id::kNoSelection);
  return std::nullopt;
}

void SaveSettings(RunContext& ctx) {
  auto* store = ctx.Services.Settings;
  if (store == nullptr) return;
  const auto& options = ctx.Options;
  store->Set(kSettingsSection, "Netlist", options.OutputPath);
  store->Set(kSettingsSection, "Template", options.HeaderPath);
  store->Set(kSettingsSection, "NodePrefix", options.UnnamedPrefix);
  store->Set(kSettingsSection, "ErrorChecking", std::to_string(NumberOf(options.CheckErrors)));
}

// Runs one stage under the rule that no error escapes it.
template <typename Stage>
StageOutcome RunStage(const RunContext& ctx, Stage stage) {
  try {
    return stage();
  } catch (const host::HostError& error) {
    return HostFailure(ctx.Table, error.what());
  } catch (const std::exception& error) {
    return RunStop{StopKind::kInternalError,
                   Message{ctx.Table.Get(text_id::kInternalError) + error.what(), std::nullopt,
                           MessageStyle::kStop, ctx.Table.Get(text_id::kErrorTitle)}};
  }
}

// The stages in their order, each given what it uses; the first that stops the run ends it.
StageOutcome RunStages(RunContext& ctx) {
  const Reporter report(ctx);
  const RunOptions& options = ctx.Options;
  Circuit& model = ctx.Model;
  if (auto stop = RunStage(
          ctx, [&] { return CollectShapes(ctx.State, options.CheckErrors, model, report); }))
    return stop;
  if (auto stop = RunStage(ctx, [&] { return ResolveNodes(model, options, report); })) return stop;
  return RunStage(ctx, [&] {
    return WriteNetlist(model, options, ctx.State.DocumentName, *ctx.Services.Time, report);
  });
}

}  // namespace

StageOutcome PrepareRun(RunContext& ctx) {
  ctx.Model.Clear();
  ctx.State.ShapeList.reset();
  ctx.State.ShapeCount = 0;
  ctx.State.ShapeListIsGroup = false;
  ctx.State.DocumentName.clear();

  if (!CanWriteFile(ctx.Options.OutputPath))
    return FailOnPath(ctx, text_id::kBadOutputPath, ctx.Options.OutputPath);
  if (!ctx.Options.HeaderPath.empty() && !CanReadFile(ctx.Options.HeaderPath))
    return FailOnPath(ctx, text_id::kHeaderNotFound, ctx.Options.HeaderPath);
  if (!ctx.Options.HeaderPath.empty()) {
    if (auto problem = CheckBoundedFile(ctx.Options.HeaderPath, ctx.Options.HeaderByteLimit))
      return FailWithTableText(ctx, text_id::kHeaderUnusable,
                               ctx.Options.HeaderPath + ": " + *problem);
  }
  try {
    if (auto failed = CheckDrawingAndSelection(ctx)) return failed;
    if (auto failed = CheckOutputNeighbours(ctx)) return failed;
  } catch (const host::HostError& error) {
    return HostFailure(ctx.Table, error.what());
  }
  ctx.Services.Progress->SetRange(0.0f, static_cast<float>(ctx.State.ShapeCount));
  SaveSettings(ctx);
  return std::nullopt;
}

StageOutcome GenerateNetlist(RunContext& ctx) {
  RunObserver none;
  RunObserver& observer = ctx.Services.Observer != nullptr ? *ctx.Services.Observer : none;
  ProgressWindow& progress = *ctx.Services.Progress;
  observer.RunStarting();
  progress.Load();

  // A failed check is shown before the progress window flashes up, as the stages' stops
  // are shown over it.
  StageOutcome stop = PrepareRun(ctx);
  if (stop && stop->message) ShowMessage(ctx, *stop->message);

  observer.ChecksDone();
  progress.Show();

  if (!stop) {
    stop = RunStages(ctx);
    if (stop && stop->message) ShowMessage(ctx, *stop->message);
  }

  observer.RunEnding();
  progress.Unload();
  observer.RunEnded(!stop);
  return stop;
}

}  // namespace tw
