#pragma once

#include <cstdint>

namespace tw {

// A shape's place: a number the host gives every shape of a document, the same for every
// object that stands for the shape and different for any two shapes. Hosts that have none
// answer kNoPlace, and the shape is then known by its name only.
using Place = std::int64_t;
inline constexpr Place kNoPlace = -1;

}  // namespace tw
