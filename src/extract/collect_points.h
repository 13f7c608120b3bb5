#pragma once

#include <cstdint>
#include <string>

#include "run/host.h"
#include "run/string_table.h"

namespace tw::collect {

// How many distinct connection points an element must be glued at: its kind's number of
// terminals (a potentiometer, marked by its slider cell, 3; resistor, capacitor, battery
// and the sources 2), or fewer when the shape itself has fewer connection points. 0 for
// the kinds whose number is not known.
std::int32_t NeededPoints(const StringTable& table, const host::Shape& shape,
                          const std::string& name);

}  // namespace tw::collect
