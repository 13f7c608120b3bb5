#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "run/services.h"

namespace tw::ui {

// Where the drawing the dialog works on lies on the screen, as the viewer says.
class DrawingWindowPlace {
 public:
  virtual ~DrawingWindowPlace() = default;
  // The active drawing window's frame in screen coordinates; nothing when the viewer cannot
  // say (no drawing window, or a desktop that keeps window places to itself, as Wayland's).
  virtual std::optional<QRect> ActiveDrawingWindow() = 0;
};

// The top left corner for a window of `size` (its frame) beside `drawing`, inside
// `available`: right of it, else left, below or above; where none of these has room, the
// place inside `available` that covers the least of the drawing.
QPoint PlaceBeside(const QRect& drawing, const QSize& size, const QRect& available);

// The main dialog's place when the program last ended (section "Window", key "Place",
// "x,y"); nothing when none was stored or it cannot be read.
std::optional<QPoint> StoredPlace(const SettingsStore& store);
void StorePlace(SettingsStore& store, QPoint place);

}  // namespace tw::ui
