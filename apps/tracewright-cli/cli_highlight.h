#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/inprocess_host.h"
#include "run/services.h"

namespace tw::cli {

// The shapes a run highlights are listed under the message that points at them: the
// dialogs show them selected in the viewer, the terminal has only these lines.
class HighlightListing {
 public:
  // `highlightPrompt`: the text of the message that speaks of "the highlighted shapes",
  // which lists them even when the run did not change the selection (every selected
  // shape unglued). What is selected when the listing is made is the circuit, not a
  // highlight.
  // `cells`, when given, adds the draw.io cell beside each listed shape.
  HighlightListing(std::shared_ptr<drafton::InProcessApplication> app, std::string highlightPrompt,
                   const drafton::SourceCells* cells = nullptr);

  // The lines ("  name: text", made visible) for a message about to show, or the empty
  // text: the selected shapes are listed when the run has changed the selection since the
  // previous message, or when the prompt begins with the highlight prompt.
  std::string For(const Message& message);
  // The names of the shapes the last For() was about, listed or not; none when it listed
  // nothing.
  const std::vector<std::string>& LastShapes() const { return lastShapes_; }

 private:
  std::shared_ptr<drafton::InProcessApplication> app_;
  std::string highlightPrompt_;
  const drafton::SourceCells* cells_;
  int seenCalls_;
  std::vector<std::string> lastShapes_;
};

}  // namespace tw::cli
