#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"
#include "run/shape_kinds.h"

namespace tw::collect {

// How many distinct connection points an element must be glued at: its kind's number of
// terminals (a potentiometer, marked by its slider cell, 3; resistor, capacitor, battery
// and the sources 2), or fewer when the shape itself has fewer connection points. 0 for
// the kinds whose number is not known. `hasSlider`: whether the shape has the slider cell,
// which the caller has asked already.
std::int32_t NeededPoints(const ShapeKinds& kinds, const host::Shape& shape,
                          const std::string& name, bool hasSlider);

}  // namespace tw::collect
