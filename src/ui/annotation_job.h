#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "findings/run_findings.h"
#include "run/run_context.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"

namespace tw::ui {

// What the main dialog asks of the annotated copy.
struct AnnotationChoice {
  bool wanted = false;
  bool inPlace = false;  // the drawing itself, as the command line's --annotate-in-place
  std::string copyPath;  // as typed; empty: beside the drawing
};

// "<name>.annotated.drawio" beside the drawing, its draw.io extensions left out
// ("circuit.drawio.svg" gives "circuit.annotated.drawio").
std::string CopyBesideDrawing(const std::string& drawingPath);

// The annotated copy of the drawing one run converts: its file and page, taken from the
// viewer before the run, and the copy written after it.
class AnnotationJob {
 public:
  // Finds the drawing's file and page and checks where the copy goes, by the command line's
  // rules. A message to show when the copy cannot be made; the run should not start then.
  std::optional<Message> Prepare(const RunContext& ctx, const AnnotationChoice& choice);
  bool Prepared() const { return prepared_; }

  // Once the run has passed (and a simulation ended): the drawing's file read again and the
  // copy written, with the operating point's readings when there is one. The copy's path,
  // or nothing once the message why it was not written has been shown.
  std::optional<std::string> Write(RunContext& ctx, const std::vector<findings::Warning>& warnings,
                                   const sim::Results* operatingPoint,
                                   const std::vector<sim::Reading>& voltmeters);

 private:
  bool prepared_ = false;
  std::string drawingPath_;
  std::string target_;
  std::size_t pageIndex_ = 0;
};

}  // namespace tw::ui
