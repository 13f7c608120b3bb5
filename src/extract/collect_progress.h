#pragma once

#include <string>

#include "run/report.h"

// The progress figures of shape collection.
namespace tw::collect {

// The label of a percentage: rounded half to even, then down to a multiple of 5, written
// as " 45 %".
std::string PercentLabel(double percent);

// Sets the bar (single precision) and the label. Does not yield.
void ShowProgress(const Reporter& report, double barValue, double percent);

// Lets the progress window repaint.
void Yield(const Reporter& report);

}  // namespace tw::collect
