#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the user's selection gestures do to an ordered selection of shape ids. A click
// selects the shape alone; with Shift or Ctrl it adds or removes it. A click on empty
// paper clears the selection unless Shift or Ctrl is held. A rubber band selects the
// shapes it encloses, added to the selection with Shift or Ctrl.
namespace drafton::viewer {

using ShapeIds = std::vector<std::uint32_t>;

ShapeIds AfterClick(const ShapeIds& selected, std::optional<std::uint32_t> hit, bool toggle);
ShapeIds AfterBand(const ShapeIds& selected, const ShapeIds& enclosed, bool add);

}  // namespace drafton::viewer
