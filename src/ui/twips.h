#pragma once

#include <QRect>

class QWidget;

// Dialog measures are kept in twips (1440 to the inch): 15 twips a pixel at 96 dpi, and
// proportionally more pixels on a screen with a higher logical dpi.
namespace tw::ui {

inline constexpr double kTwipsPerInch = 1440.0;

int TwipsToPixels(double twips, double dpi);
double PixelsToTwips(int pixels, double dpi);

// The logical dpi of the screen the widget is on (the primary screen before it is shown).
double ScreenDpi(const QWidget* widget = nullptr);

// Places and sizes a widget from twips, relative to its parent.
void PlaceInTwips(QWidget& widget, double left, double top, double width, double height);

}  // namespace tw::ui
