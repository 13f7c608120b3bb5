#pragma once

#include <string>

#include "run/run_context.h"

// The progress figures of shape collection.
namespace tw::collect {

// The label of a percentage: rounded half to even, then down to a multiple of 5, written
// as " 45 %".
std::string PercentLabel(double percent);

// Sets the bar (single precision) and the label. Does not yield.
void ShowProgress(RunContext& ctx, double barValue, double percent);

// Lets the progress window repaint.
void Yield(RunContext& ctx);

}  // namespace tw::collect
