/*
 * Derives the dialogs' font from the application font, overriding family, size, weight and slant
 * and keeping its other attributes.
 */
#include "ui/dialog_fonts.h"

#include <QApplication>
#include <QStringList>

namespace tw::ui {

QFont DialogFont(double pointSize) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("MS Sans Serif"), QApplication::font().family()});
  font.setPointSizeF(pointSize);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  return font;
}

}  // namespace tw::ui
