/*
 * Shows messages and builds the RunStop values that say why a run ends; building one shows
 * nothing. Prompts and titles come from ctx.Texts, so LoadStrings has to fill it from ctx.Table
 * first.
 */
#include "run/report.h"

#include <utility>

namespace tw {

Answer ShowMessage(RunContext& ctx, const Message& message) {
  RunUi* ui = ctx.Services.Ui;
  const bool aroundMain = ui != nullptr && ui->MainDialogExists();
  if (aroundMain) ui->SetMainTopmost(false);
  const Answer answer = ctx.Services.Messages->Show(message);
  if (aroundMain) ui->SetMainTopmost(true);
  return answer;
}

bool AskToGoOn(RunContext& ctx, const std::string& prompt) {
  const Message question{prompt, std::nullopt, MessageStyle::kOkCancel,
                         ctx.Texts.Get(text_id::kProductTitle)};
  // Only Cancel stops the run; another answer counts as going on.
  return ShowMessage(ctx, question) != Answer::kCancel;
}

RunStop Cancelled() { return {StopKind::kCancelled, std::nullopt}; }

RunStop ErrorStop(const RunContext& ctx, StopKind kind, int textId,
                  std::optional<std::string> detail) {
  return {kind, Message{ctx.Texts.Get(textId), std::move(detail), MessageStyle::kStop,
                        ctx.Texts.Get(text_id::kErrorTitle)}};
}

RunStop HostFailure(const RunContext& ctx, const std::string& detail) {
  // The host's answer goes into the detail, which keeps the prompt a fixed text.
  return ErrorStop(ctx, StopKind::kHostFailure, text_id::kHostFailed, detail);
}

void LoadStrings(RunContext& ctx) { ctx.Texts.Load(ctx.Table); }

}  // namespace tw
