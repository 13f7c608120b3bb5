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
  kTooLarge,       // the memory ran out while the drawing was converted
};

struct RunStop {
  StopKind kind;
  // What the driver shows; none when the user has already seen it (a Cancel).
  std::optional<Message> message;
  bool operator==(const RunStop&) const = default;
};

// What a stage or a step ends with: nothing when the run goes on, else what stopped it.
using StageOutcome = std::optional<RunStop>;

// What a stage reports through: messages and questions in the words of the text table,
// the progress window, the observer, and the drawing's window, where the shapes a message
// is about are shown.
struct Reporter {
  // A run's context reports through its own services.
  Reporter(RunContext& ctx)
      : table(ctx.table), services(ctx.services), hostApp(ctx.hostApp.get()) {}

  const StringTable& table;
  const RunServices& services;
  host::Application* hostApp;  // none: no shape is shown
};

// Shows a modal message box, the observer told before and after.
Answer ShowMessage(const Reporter& report, const Message& message);

// Asks an OK/Cancel question under the product title; true when the user goes on.
bool AskToGoOn(const Reporter& report, const std::string& prompt);

// The Cancel of a question: the run stops with nothing more to show.
RunStop Cancelled();

// An error (stop icon, title "Error") of the text `textId` and its detail.
RunStop ErrorStop(const StringTable& table, StopKind kind, int textId,
                  std::optional<std::string> detail = std::nullopt);

// A failed Drafton call (text 37) with the host's answer as the detail.
RunStop HostFailure(const StringTable& table, const std::string& detail);

}  // namespace tw
