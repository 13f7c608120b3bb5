#include "run/report.h"

#include <utility>

namespace tw {

Answer ShowMessage(const Reporter& report, const Message& message) {
  RunObserver* observer = report.services.observer;
  if (observer != nullptr) observer->MessageShowing();
  const Answer answer = report.services.messages->Show(message);
  if (observer != nullptr) observer->MessageShown();
  return answer;
}

bool AskToGoOn(const Reporter& report, const std::string& prompt) {
  const Message question{prompt, std::nullopt, MessageStyle::kOkCancel,
                         report.table.Get(text_id::kProductTitle)};
  return ShowMessage(report, question) != Answer::kCancel;
}

RunStop Cancelled() { return {StopKind::kCancelled, std::nullopt}; }

RunStop ErrorStop(const StringTable& table, StopKind kind, int textId,
                  std::optional<std::string> detail) {
  return {kind, Message{table.Get(textId), std::move(detail), MessageStyle::kStop,
                        table.Get(text_id::kErrorTitle)}};
}

RunStop HostFailure(const StringTable& table, const std::string& detail) {
  return ErrorStop(table, StopKind::kHostFailure, text_id::kHostFailed, detail);
}

}  // namespace tw
