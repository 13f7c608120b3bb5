#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/shape_kinds.h"

namespace tw::collect {

// The cells of an element's first connection points, in row order: as many as any kind has
// terminals, which is as far as NeededPoints looks.
const std::array<std::string, 3>& PointCells();

// How many distinct connection points an element must be glued at: its kind's number of
// terminals (a potentiometer, marked by its slider cell, 3; resistor, capacitor, battery
// and the sources 2), or fewer when the shape itself has fewer connection points. 0 for
// the kinds whose number is not known. `hasSlider`: whether the shape has the slider cell;
// `points`: how many of PointCells it has, from the first on without a gap.
std::int32_t NeededPoints(const ShapeKinds& kinds, std::string_view name, bool hasSlider,
                          std::int32_t points);

}  // namespace tw::collect
