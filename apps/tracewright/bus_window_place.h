#pragma once

#include "run/run_context.h"
#include "ui/dialog_place.h"

// The active drawing window's place on the screen, as the viewer tells it over the bus.
class BusWindowPlace : public tw::ui::DrawingWindowPlace {
 public:
  void Attach(tw::RunContext& ctx) { ctx_ = &ctx; }
  std::optional<QRect> ActiveDrawingWindow() override;

 private:
  tw::RunContext* ctx_ = nullptr;
};
