/*
 * Drives one netlist run: checks, then collecting shapes, resolving nodes and writing, and at the
 * end the completion or main dialog. State.ContinueRun links the steps: PrepareRun sets it, a
 * failed check or a caught stage error clears it after showing its message, and RunStage skips
 * what follows. PrepareRun must come first, since it empties the model and sets the shape list in
 * the context that the stages receive.
 */
#include "run/netlist_main.h"

#include <exception>
#include <string>

#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "output/bounded_file.h"
#include "output/netlist_writer.h"
#include "run/file_probe.h"

namespace tw {
namespace {

constexpr const char* kSettingsSection = "Paths";

// Shows a check's message and clears the continue flag.
void FailCheck(RunContext& ctx, int promptId, int style, int titleId) {
  ShowMessage(ctx, ctx.Texts.Get(promptId), style, ctx.Texts.Get(titleId));
  ctx.State.ContinueRun = false;
}

void FailInformation(RunContext& ctx, int promptId) {
  FailCheck(ctx, promptId, msg::kInformation, text_id::kProductTitle);
}

void FailError(RunContext& ctx, int promptId) {
  FailCheck(ctx, promptId, msg::kStop, text_id::kErrorTitle);
}

// The output must not replace the drawing or the header: false when it would, reported
// with both paths.
bool CheckOutputNeighbours(RunContext& ctx) {
  const RunOptions& options = ctx.Options;
  const auto document = ctx.HostApp->ActiveDocument();
  const std::string drawing = document ? document->FullName() : std::string();
  const auto refuse = [&](int textId, const std::string& other) {
    StopRun(ctx, ctx.Table.Get(textId) + "\r\r" + options.OutputPath + "\r" + other);
    return false;
  };
  // IsSameFile compares the files themselves, so an output path that is a link to the drawing is
  // refused too. A new drawing has an empty path and a run without a header an empty HeaderPath;
  // both compare as different.
  if (IsSameFile(options.OutputPath, drawing)) return refuse(text_id::kOutputIsDrawing, drawing);
  if (IsSameFile(options.OutputPath, options.HeaderPath))
    return refuse(text_id::kOutputIsHeader, options.HeaderPath);
  return true;
}

// The Drafton checks of PrepareRun; false when one failed and was reported.
bool CheckDrawingAndSelection(RunContext& ctx) {
  auto& app = *ctx.HostApp;
  if (app.GetDocuments()->Count() == 0) {
    FailError(ctx, text_id::kNoDrawing);
    return false;
  }
  auto window = app.ActiveWindow();
  if (window->Type() != host::Window::kDrawingWindow) {
    FailError(ctx, text_id::kNotDrawingWindow);
    return false;
  }
  auto& state = ctx.State;
  state.ShapeList = window->Selection();
  state.ShapeCount = state.ShapeList->Count();
  state.ShapeListIsGroup = false;
  // One selected shape is taken as a group and replaced by its members: a group of five gives
  // ShapeCount 5. A single shape that is no group has no members, so it ends in the kNoSelection
  // message below.
  if (state.ShapeCount == 1) {
    state.ShapeList = state.ShapeList->Item(1)->Shapes();
    state.ShapeCount = state.ShapeList->Count();
    state.ShapeListIsGroup = true;
  }
  if (state.ShapeCount == 0) {
    FailInformation(ctx, text_id::kNoSelection);
    return false;
  }
  return true;
}

// Called after the checks of PrepareRun have passed, so refused paths are not stored.
void SaveSettings(RunContext& ctx) {
  auto* store = ctx.Services.Settings;
  if (store == nullptr) return;
  const auto& options = ctx.Options;
  store->Set(kSettingsSection, "Netlist", options.OutputPath);
  store->Set(kSettingsSection, "Template", options.HeaderPath);
  store->Set(kSettingsSection, "NodePrefix", options.UnnamedPrefix);
  store->Set(kSettingsSection, "ErrorChecking", std::to_string(options.CheckErrors));
}

// Runs one stage under the rule that no error escapes it.
template <typename Stage>
void RunStage(RunContext& ctx, Stage stage) {
  if (!ctx.State.ContinueRun) return;
  try {
    stage(ctx);
  } catch (const host::HostError& error) {
    // HostError derives from std::exception, so it has to be caught first to get the host message
    // and not the internal one.
    StopOnHostError(ctx, error.what());
  } catch (const std::exception& error) {
    StopRun(ctx, std::string("Internal error: ") + error.what());
  }
}

}  // namespace

int ShowMessage(RunContext& ctx, const std::string& prompt, int style, const std::string& title) {
  RunUi* ui = ctx.Services.Ui;
  const bool aroundMain = ui != nullptr && ui->MainDialogExists();
  // The main dialog gives up its topmost place while the modal box is open, so that it cannot
  // cover the box.
  if (aroundMain) ui->SetMainTopmost(false);
  const int answer = ctx.Services.Messages->Show(prompt, style, title);
  if (aroundMain) ui->SetMainTopmost(true);
  return answer;
}

void StopRun(RunContext& ctx, const std::string& prompt) {
  ShowMessage(ctx, prompt, msg::kStop, ctx.Texts.Get(text_id::kErrorTitle));
  ctx.State.ContinueRun = false;
}

void StopOnHostError(RunContext& ctx, const std::string& detail) {
  StopRun(ctx, ctx.Texts.Get(text_id::kHostFailed) + "\r\r" + detail);
}

void LoadStrings(RunContext& ctx) { ctx.Texts.Load(ctx.Table); }

void PrepareRun(RunContext& ctx) {
  // Everything left by an earlier run is reset before the first check, because a failed check
  // returns early.
  ctx.Model.Clear();
  ctx.State.ContinueRun = true;
  ctx.State.ShapeList.reset();
  ctx.State.ShapeCount = 0;
  ctx.State.ShapeListIsGroup = false;

  if (!CanWriteFile(ctx.Options.OutputPath)) return FailInformation(ctx, text_id::kBadOutputPath);
  if (!ctx.Options.HeaderPath.empty() && !CanReadFile(ctx.Options.HeaderPath))
    return FailInformation(ctx, text_id::kHeaderNotFound);
  if (!ctx.Options.HeaderPath.empty()) {
    // Comes after CanReadFile, so a header that opens but is too large or not a regular file gets
    // its own text with the reason.
    if (auto problem = CheckBoundedFile(ctx.Options.HeaderPath, ctx.Options.HeaderByteLimit))
      return StopRun(ctx, ctx.Table.Get(text_id::kHeaderUnusable) + "\r\r" +
                              ctx.Options.HeaderPath + ": " + *problem);
  }
  try {
    // The order matters: the first check makes sure a document is open before the second asks for
    // the active one. Host errors are caught here because PrepareRun does not run under RunStage.
    if (!CheckDrawingAndSelection(ctx) || !CheckOutputNeighbours(ctx)) return;
  } catch (const host::HostError& error) {
    StopOnHostError(ctx, error.what());
    return;
  }
  // ShapeCount is final only now, after a group has been replaced by its members.
  ctx.Services.Progress->SetRange(0.0f, static_cast<float>(ctx.State.ShapeCount));
  SaveSettings(ctx);
}

void GenerateNetlist(RunContext& ctx) {
  RunUi& ui = *ctx.Services.Ui;
  ProgressWindow& progress = *ctx.Services.Progress;
  ui.SetBusy(true);
  progress.Load();
  // The position is read before HideMain, while the dialog is still in place.
  ctx.State.SavedLeft = ui.MainLeft();
  ctx.State.SavedTop = ui.MainTop();
  ctx.State.RestorePosition = true;

  // A failed check does not return from here: the stages are skipped through ContinueRun, and the
  // closing steps below still unload the progress window and bring the main dialog back.
  PrepareRun(ctx);

  ui.HideMain();
  ui.ProcessEvents();
  progress.Show();

  RunStage(ctx, CollectShapes);
  RunStage(ctx, ResolveNodes);
  RunStage(ctx, WriteNetlist);

  ui.SetBusy(false);
  progress.Unload();
  if (ctx.State.ContinueRun) {
    ui.ShowCompletion();
  } else {
    ui.ShowMain();
  }
}

}  // namespace tw
