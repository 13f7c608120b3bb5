#pragma once

#include <chrono>

// When the selection shown on a page is painted again. Clients of the bus come in bursts (a
// conversion asks and changes in quick succession), and painting a large page keeps the
// viewer from answering for tens of milliseconds, so a repaint waits until clients have been
// quiet for a frame; no change is held back for longer than kMaxHoldBack.
namespace drafton::viewer {

using PaceClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kRepaintFrame{16};
inline constexpr std::chrono::milliseconds kMaxHoldBack{200};

// How much longer the repaint for a change made at `changedAt` waits; zero: paint now.
std::chrono::milliseconds RepaintDelay(PaceClock::time_point now, PaceClock::time_point changedAt,
                                       PaceClock::time_point lastClientCall);

}  // namespace drafton::viewer
