#include "bus_window_place.h"

#include <QVariant>

#include "drafton/remote/remote_host.h"

std::optional<QRect> BusWindowPlace::ActiveDrawingWindow() {
  if (ctx_ == nullptr) return std::nullopt;
  auto* app = dynamic_cast<drafton::remote::RemoteApplication*>(ctx_->hostApp.get());
  if (app == nullptr) return std::nullopt;
  try {
    const QList<QVariant> active = app->Link().Call("ActiveWindow");
    if (active.size() < 2 || active[1].toInt() != tw::host::Window::kDrawingWindow)
      return std::nullopt;
    const QList<QVariant> place = app->Link().Call("WindowGeometry", {active[0]});
    if (place.size() < 5 || !place[0].toBool()) return std::nullopt;
    const QRect frame(place[1].toInt(), place[2].toInt(), place[3].toInt(), place[4].toInt());
    if (frame.isEmpty()) return std::nullopt;
    return frame;
  } catch (const tw::host::HostError&) {
    // A viewer that cannot say (an older one, or none) leaves the dialog to its other places.
    return std::nullopt;
  }
}
