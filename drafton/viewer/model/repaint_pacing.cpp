#include "drafton/viewer/model/repaint_pacing.h"

#include <algorithm>

namespace drafton::viewer {

std::chrono::milliseconds RepaintDelay(PaceClock::time_point now, PaceClock::time_point changedAt,
                                       PaceClock::time_point lastClientCall) {
  const PaceClock::time_point due =
      std::min(std::max(changedAt, lastClientCall) + kRepaintFrame, changedAt + kMaxHoldBack);
  if (due <= now) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

}  // namespace drafton::viewer
