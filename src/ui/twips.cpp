/*
 * Converts between twips and pixels at a given dpi, and places a widget using one dpi for all four
 * measures.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tw::ui {

int TwipsToPixels(double twips, double dpi) {
  // Rounds to the nearest pixel, halves away from zero: 100 twips at 96 dpi are 6.67, so 7 pixels.
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

double PixelsToTwips(int pixels, double dpi) { return pixels * kTwipsPerInch / dpi; }

double ScreenDpi(const QWidget* widget) {
  const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

void PlaceInTwips(QWidget& widget, double left, double top, double width, double height) {
  const double dpi = ScreenDpi(&widget);
  widget.setGeometry(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                     TwipsToPixels(height, dpi));
}

}  // namespace tw::ui
