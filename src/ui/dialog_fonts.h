#pragma once

#include <QFont>

namespace tw::ui {

// "MS Sans Serif" at the given size, or the desktop's own sans-serif face where that
// face is not installed.
QFont DialogFont(double pointSize);

inline constexpr double kDialogPointSize = 8.25;

}  // namespace tw::ui
