#pragma once

#include <optional>
#include <string>

#include "run/run_context.h"

// How a run shows messages and how a stage says that the run stops. A stage never shows
// its own error: it returns what stopped it, and the run driver shows the message.
namespace tw {

// Why a run stopped. The command line turns the kind into its exit status.
enum class StopKind {
  kFailedCheck,    // a check before the stages (files, document, window, selection)
  kDrawingError,   // the drawing cannot be converted as it is
  kCancelled,      // the user answered Cancel to a question
  kHostFailure,    // Drafton did not answer as expected
  kWriteFailure,   // the netlist file could not be written
  kInternalError,  // a fault of this program
};

struct RunStop {
  StopKind kind;
  // What the driver shows; none when the user has already seen it (a Cancel).
  std::optional<Message> message;
  bool operator==(const RunStop&) const = default;
};

// What a stage or a step ends with: nothing when the run goes on, else what stopped it.
using StageOutcome = std::optional<RunStop>;

// Shows a modal message box, taking the main dialog out of the topmost band meanwhile.
Answer ShowMessage(RunContext& ctx, const Message& message);

// Asks an OK/Cancel question under the product title; true when the user goes on.
bool AskToGoOn(RunContext& ctx, const std::string& prompt);

// The Cancel of a question: the run stops with nothing more to show.
RunStop Cancelled();

// An error (stop icon, title "Error") of the loaded text `textId` and its detail.
RunStop ErrorStop(const RunContext& ctx, StopKind kind, int textId,
                  std::optional<std::string> detail = std::nullopt);

// A failed Drafton call (text 37) with the host's answer as the detail.
RunStop HostFailure(const RunContext& ctx, const std::string& detail);

// Reads the loaded texts into ctx.Texts (ids 22, 24 to 38, then 1).
void LoadStrings(RunContext& ctx);

}  // namespace tw
