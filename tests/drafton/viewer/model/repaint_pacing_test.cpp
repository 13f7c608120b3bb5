#include <gtest/gtest.h>

#include "drafton/viewer/model/repaint_pacing.h"

namespace drafton::viewer {
namespace {

using std::chrono::milliseconds;

// A repaint waits a frame after the change and after the last client call, but never more
// than the hold-back after the change.
TEST(ModelRepaintPacing, WaitsForClientsToPauseWithinTheHoldBack) {
  const PaceClock::time_point change{std::chrono::seconds(100)};
  const struct {
    int nowMs;       // after the change
    int lastCallMs;  // after the change; negative: before it
    int waitMs;
  } cases[] = {
      {0, -1000, 16},  // no client about: a frame after the change
      {10, -1000, 6}, {16, -1000, 0}, {40, -1000, 0}, {0, 0, 16},  // the change came with a call
      {16, 10, 10},                                                // a call since: a frame after it
      {30, 30, 16},   {199, 195, 1},  // calls that go on hold it back only so long
      {200, 199, 0},  {500, 499, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "now " << c.nowMs << ", last call " << c.lastCallMs);
    EXPECT_EQ(
        RepaintDelay(change + milliseconds(c.nowMs), change, change + milliseconds(c.lastCallMs)),
        milliseconds(c.waitMs));
  }
}

}  // namespace
}  // namespace drafton::viewer
