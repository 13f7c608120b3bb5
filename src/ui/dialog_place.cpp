#include "ui/dialog_place.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>

namespace tw::ui {
namespace {

constexpr int kGap = 8;

// The corner moved so that the window lies inside `available` where it can.
QPoint Inside(QPoint corner, const QSize& size, const QRect& available) {
  const int right = std::max(available.left(), available.right() + 1 - size.width());
  const int bottom = std::max(available.top(), available.bottom() + 1 - size.height());
  return {std::clamp(corner.x(), available.left(), right),
          std::clamp(corner.y(), available.top(), bottom)};
}

long long Covered(const QRect& window, const QRect& drawing) {
  const QRect both = window.intersected(drawing);
  return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

QPoint PlaceBeside(const QRect& drawing, const QSize& size, const QRect& available) {
  const std::array<QPoint, 4> wanted = {
      QPoint(drawing.right() + 1 + kGap, drawing.top()),
      QPoint(drawing.left() - kGap - size.width(), drawing.top()),
      QPoint(drawing.left(), drawing.bottom() + 1 + kGap),
      QPoint(drawing.left(), drawing.top() - kGap - size.height()),
  };
  QPoint best = Inside(wanted[0], size, available);
  long long least = Covered(QRect(best, size), drawing);
  for (const QPoint& corner : wanted) {
    const QPoint placed = Inside(corner, size, available);
    const long long covered = Covered(QRect(placed, size), drawing);
    if (covered == 0) return placed;
    if (covered < least) {
      least = covered;
      best = placed;
    }
  }
  return best;
}

std::optional<QPoint> StoredPlace(const SettingsStore& store) {
  const QStringList parts = QString::fromStdString(store.Get("Window", "Place")).split(u',');
  if (parts.size() != 2) return std::nullopt;
  bool xRead = false, yRead = false;
  const int x = parts[0].trimmed().toInt(&xRead);
  const int y = parts[1].trimmed().toInt(&yRead);
  if (!xRead || !yRead) return std::nullopt;
  return QPoint(x, y);
}

void StorePlace(SettingsStore& store, QPoint place) {
  store.Set("Window", "Place", std::to_string(place.x()) + "," + std::to_string(place.y()));
}

}  // namespace tw::ui
