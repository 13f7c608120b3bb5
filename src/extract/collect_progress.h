#pragma once

#include <cstdint>
#include <string>

#include "run/report.h"

// The progress figures of shape collection.
namespace tw::collect {

// Collection's shares of the bar, which runs from 0 to the number of shapes. The main loop
// over the shape list comes first; the end pass of error checking takes the last fifth,
// deselecting the elements over its first half and the wires over its second (or rebuilding
// a group's selection over the whole fifth).
inline constexpr double kEndPassStart = 0.8;
inline constexpr double kEndPassShare = 0.2;
inline constexpr double kWiresPassStart = 0.9;
// Each deselecting pass fills 1 / kPassesPerBar of the bar: a tenth.
inline constexpr std::int32_t kPassesPerBar = 10;

// The share of the bar the main loop fills, as a fraction and in percent: all of it without
// error checking, all but the end pass's fifth with it. The setting's number is the count of
// fifths given up, so a greyed box (2) gives up two: its main loop ends at 60 %.
constexpr double MainLoopShare(ErrorChecking checking) {
  return 1 - kEndPassShare * NumberOf(checking);
}
constexpr std::int16_t MainLoopPercent(ErrorChecking checking) {
  return static_cast<std::int16_t>(100 - 20 * NumberOf(checking));
}
// Where the end pass sets the bar as it begins, as a share: its start, times the setting's
// number. A greyed box's lies past the bar's end, which leaves the bar where the main loop
// left it; the label shows the main loop's percentage either way.
constexpr double EndPassOpening(ErrorChecking checking) {
  return kEndPassStart * NumberOf(checking);
}

// The label of a percentage: rounded half to even, then down to a multiple of 5, written
// as " 45 %".
std::string PercentLabel(double percent);

// Sets the bar (single precision) and the label. Does not yield.
void ShowProgress(const Reporter& report, double barValue, double percent);

// Lets the progress window repaint.
void Yield(const Reporter& report);

}  // namespace tw::collect
