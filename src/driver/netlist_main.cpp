#include "driver/netlist_main.h"

#include <exception>
#include <new>
#include <string>

#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "model/text.h"
#include "output/netlist_builder.h"
#include "output/netlist_writer.h"
#include "output/output_files.h"
#include "run/bounded_file.h"
#include "run/file_probe.h"
#include "run/report.h"

namespace tw {
namespace {

constexpr const char* kSettingsSection = "Paths";

RunStop FailedCheck(const RunContext& ctx, int promptId, MessageStyle style, int titleId) {
  return {StopKind::kFailedCheck,
          Message{ctx.table.Get(promptId), std::nullopt, style, ctx.table.Get(titleId)}};
}

// For conditions the user can put right, shown under the product title; FailError is the
// stop-style counterpart under the error title.
RunStop FailInformation(const RunContext& ctx, int promptId) {
  return FailedCheck(ctx, promptId, MessageStyle::kInformation, text_id::kProductTitle);
}

// A file probe's message with the path it tried, quoted so that blanks show.
RunStop FailOnPath(const RunContext& ctx, int promptId, const std::string& path) {
  return {StopKind::kFailedCheck,
          Message{ctx.table.Get(promptId), "\"" + VisibleText(path) + "\"",
                  MessageStyle::kInformation, ctx.table.Get(text_id::kProductTitle)}};
}

// The output path refused, with the folder that is missing when that is why.
RunStop FailOnOutputPath(const RunContext& ctx) {
  const std::string& path = ctx.options.outputPath;
  RunStop stop = FailOnPath(ctx, text_id::kBadOutputPath, path);
  if (const auto folder = MissingFolderOf(path))
    *stop.message->detail +=
        "\n" + ctx.table.Get(text_id::kMissingFolder) + "\n\"" + VisibleText(*folder) + "\"";
  return stop;
}

RunStop FailError(const RunContext& ctx, int promptId) {
  return FailedCheck(ctx, promptId, MessageStyle::kStop, text_id::kErrorTitle);
}

// An error of a text of the table and its detail.
RunStop FailWithTableText(const RunContext& ctx, int textId, const std::string& detail) {
  return {StopKind::kFailedCheck, Message{ctx.table.Get(textId), detail, MessageStyle::kStop,
                                          ctx.table.Get(text_id::kErrorTitle)}};
}

// The output must not replace the drawing or the header: reported with both paths. Keeps
// the document's name for the netlist's title.
StageOutcome CheckOutputNeighbours(RunContext& ctx) {
  const RunOptions& options = ctx.options;
  const auto document = ctx.hostApp->ActiveDocument();
  if (document == nullptr) throw host::HostError("no document is active");
  ctx.state.documentName = document->Name();
  const std::string drawing = document->FullName();
  if (IsSameFile(options.outputPath, drawing))
    return FailWithTableText(ctx, text_id::kOutputIsDrawing, options.outputPath + "\n" + drawing);
  if (IsSameFile(options.outputPath, options.headerPath))
    return FailWithTableText(ctx, text_id::kOutputIsHeader,
                             options.outputPath + "\n" + options.headerPath);
  return std::nullopt;
}

// The Drafton checks of PrepareRun.
StageOutcome CheckDrawingAndSelection(RunContext& ctx) {
  auto& app = *ctx.hostApp;
  if (app.GetDocuments()->Count() == 0) return FailError(ctx, text_id::kNoDrawing);
  auto window = app.ActiveWindow();
  if (window->Type() != host::Window::kDrawingWindow)
    return FailError(ctx, text_id::kNotDrawingWindow);
  auto& state = ctx.state;
  state.shapeList = window->Selection();
  state.shapeCount = state.shapeList->Count();
  state.shapeListIsGroup = false;
  if (state.shapeCount == 1) {
    state.shapeList = state.shapeList->Item(1)->Shapes();
    state.shapeCount = state.shapeList->Count();
    state.shapeListIsGroup = true;
  }
  if (state.shapeCount == 0) return FailInformation(ctx, text_id::kNoSelection);
  return std::nullopt;
}

void SaveSettings(RunContext& ctx) {
  auto* store = ctx.services.settings;
  if (store == nullptr) return;
  const auto& options = ctx.options;
  store->Set(kSettingsSection, "Netlist", options.outputPath);
  store->Set(kSettingsSection, "Template", options.headerPath);
  store->Set(kSettingsSection, "NodePrefix", options.unnamedPrefix);
  store->Set(kSettingsSection, "ErrorChecking", std::to_string(NumberOf(options.checkErrors)));
  std::string libraries;
  for (const std::string& path : options.libraryPaths)
    libraries += (libraries.empty() ? "" : ":") + path;
  store->Set(kSettingsSection, "Libraries", libraries);
}

// Runs one stage under the rule that no error escapes it.
template <typename Stage>
StageOutcome RunStage(const RunContext& ctx, Stage stage) {
  try {
    return stage();
  } catch (const host::HostError& error) {
    return HostFailure(ctx.table, error.what());
  } catch (const std::bad_alloc&) {
    return RunStop{StopKind::kTooLarge,
                   Message{ctx.table.Get(text_id::kTooLargeToConvert), std::nullopt,
                           MessageStyle::kStop, ctx.table.Get(text_id::kErrorTitle)}};
  } catch (const std::exception& error) {
    return RunStop{StopKind::kInternalError,
                   Message{ctx.table.Get(text_id::kInternalError) + error.what(), std::nullopt,
                           MessageStyle::kStop, ctx.table.Get(text_id::kErrorTitle)}};
  }
}

// The stages in their order, each given what it uses; the first that stops the run ends it.
StageOutcome RunStages(RunContext& ctx) {
  const Reporter report(ctx);
  const RunOptions& options = ctx.options;
  Circuit& model = ctx.model;
  if (auto stop = RunStage(
          ctx, [&] { return CollectShapes(ctx.state, options.checkErrors, model, report); }))
    return stop;
  if (auto stop = RunStage(ctx, [&] { return ResolveNodes(model, options, report); })) return stop;
  return RunStage(ctx, [&] {
    return WriteNetlist(model, options, ctx.state.documentName, *ctx.services.time, report,
                        options.keepNetlist ? &ctx.state.netlist : nullptr);
  });
}

}  // namespace

StageOutcome PrepareRun(RunContext& ctx) {
  ctx.model.Clear();
  ctx.state.shapeList.reset();
  ctx.state.shapeCount = 0;
  ctx.state.shapeListIsGroup = false;
  ctx.state.documentName.clear();
  ctx.state.netlist.clear();

  if (!CanWriteFile(ctx.options.outputPath)) return FailOnOutputPath(ctx);
  if (!ctx.options.headerPath.empty() && !CanReadFile(ctx.options.headerPath))
    return FailOnPath(ctx, text_id::kHeaderNotFound, ctx.options.headerPath);
  if (!ctx.options.headerPath.empty()) {
    if (auto problem = CheckBoundedFile(ctx.options.headerPath, ctx.options.headerByteLimit))
      return FailWithTableText(ctx, text_id::kHeaderUnusable,
                               ctx.options.headerPath + ": " + *problem);
  }
  try {
    if (auto failed = CheckDrawingAndSelection(ctx)) return failed;
    if (auto failed = CheckOutputNeighbours(ctx)) return failed;
  } catch (const host::HostError& error) {
    return HostFailure(ctx.table, error.what());
  }
  ctx.services.progress->SetRange(0.0f, static_cast<float>(ctx.state.shapeCount));
  SaveSettings(ctx);
  return std::nullopt;
}

StageOutcome GenerateNetlist(RunContext& ctx) {
  RunObserver none;
  RunObserver& observer = ctx.services.observer != nullptr ? *ctx.services.observer : none;
  ProgressWindow& progress = *ctx.services.progress;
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

std::vector<std::string> WrittenDesignations(const Circuit& model, const StringTable& table) {
  const OutputTexts texts = OutputTexts::From(table);
  std::vector<std::string> designations;
  designations.reserve(model.components.Count());
  for (const Component& element : model.components) {
    const auto written = PrepareElement(element, texts);
    designations.push_back(written ? written->designation : element.shapeDesignation);
  }
  return designations;
}

std::string WriteRunFile(const std::string& path, std::string_view text) {
  return WriteOutputFile(path, text);
}

}  // namespace tw
