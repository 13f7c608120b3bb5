#pragma once

#include <cstdint>
#include <optional>

#include "run/run_context.h"
#include "ui/drawing_readings.h"

// An operating point's readings on the drawing in the viewer, as its text annotations.
// Shapes are found by name among the last run's shapes, groups' members included.
class BusLabels : public tw::ui::DrawingLabels {
 public:
  void Attach(tw::RunContext& ctx) { ctx_ = &ctx; }
  void Show(const std::vector<tw::ui::ShapeLabel>& labels) override;
  void Clear() override;

 private:
  tw::RunContext* ctx_ = nullptr;
  std::optional<std::uint32_t> doc_;  // the document last annotated
};
