/*
 * Fits a frame into an area, clamping the size first because the room left for the shift depends
 * on it.
 */
#include "drafton/viewer/window_placement.h"

#include <algorithm>

namespace drafton::viewer {

QRect PlaceInside(QSize area, QSize wanted, int step, int offset) {
  const int width = std::clamp(wanted.width(), 1, std::max(area.width(), 1));
  const int height = std::clamp(wanted.height(), 1, std::max(area.height(), 1));
  const int shift = std::max(step, 0) * std::max(offset, 0);
  // With an area width of 1000, a width of 900, step 5 and offset 30, the shift of 150 becomes
  // 100.
  const int x = std::clamp(shift, 0, std::max(area.width() - width, 0));
  const int y = std::clamp(shift, 0, std::max(area.height() - height, 0));
  return {x, y, width, height};
}

}  // namespace drafton::viewer
