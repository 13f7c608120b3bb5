#include "run/report.h"

#include <utility>

namespace tw {

Answer ShowMessage(RunContext& ctx, const Message& message) {
  RunObserver* observer = ctx.Services.Observer;
  if (observer != nullptr) observer->MessageShowing();
  const Answer answer = ctx.Services.Messages->Show(message);
  if (observer != nullptr) observer->MessageShown();
  return answer;
}

bool AskToGoOn(RunContext& ctx, const std::string& prompt) {
  const Message question{prompt, std::nullopt, MessageStyle::kOkCancel,
                         ctx.Table.Get(text_id::kProductTitle)};
  return ShowMessage(ctx, question) != Answer::kCancel;
}

RunStop Cancelled() { return {StopKind::kCancelled, std::nullopt}; }

RunStop ErrorStop(const RunContext& ctx, StopKind kind, int textId,
                  std::optional<std::string> detail) {
  return {kind, Message{ctx.Table.Get(textId), std::move(detail), MessageStyle::kStop,
                        ctx.Table.Get(text_id::kErrorTitle)}};
}

RunStop HostFailure(const RunContext& ctx, const std::string& detail) {
  return ErrorStop(ctx, StopKind::kHostFailure, text_id::kHostFailed, detail);
}

}  // namespace tw
