#pragma once

#include <QRect>
#include <QSize>

namespace drafton::viewer {

// Where a new drawing window goes in a work area of `area`: `wanted` (the frame that shows
// the drawing whole), shrunk to the area when larger, at the `step`th cascade position
// (steps of `offset` down and right), moved back where that would cross the area's right
// or bottom edge. The result always lies fully inside the area.
QRect PlaceInside(QSize area, QSize wanted, int step, int offset);

}  // namespace drafton::viewer
