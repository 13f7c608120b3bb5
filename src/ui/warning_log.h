#pragma once

#include <string>
#include <vector>

#include "findings/run_findings.h"
#include "run/run_context.h"

namespace tw::ui {

// Passes every message on to the box that shows it and keeps the run's questions (OK/Cancel)
// with the shapes they pointed at, for the annotated copy. A question points at what is
// selected when it shows, unless that is still the circuit the user selected (the run
// changed nothing) and its prompt is not the one that speaks of the highlighted shapes.
class WarningLog : public MessageBox {
 public:
  WarningLog(MessageBox& inner, const RunContext& ctx) : inner_(inner), ctx_(ctx) {}
  Answer Show(const Message& message) override;

  // A new run on the circuit selected now.
  void Start();
  const std::vector<findings::Warning>& Warnings() const { return warnings_; }
  MessageBox& Inner() const { return inner_; }

 private:
  MessageBox& inner_;
  const RunContext& ctx_;
  std::vector<std::string> circuit_;
  std::vector<findings::Warning> warnings_;
};

}  // namespace tw::ui
