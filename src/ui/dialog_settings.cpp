#include "ui/dialog_settings.h"

#include <QDir>
#include <cmath>

namespace tw::ui {
namespace {

QString Stored(const SettingsStore& store, const char* key) {
  return QString::fromStdString(store.Get(kSettingsSection, key));
}

// Explicit so that the result does not depend on the floating-point rounding mode.
double RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  // A tie goes up only from an odd floor: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
  const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0);
  return up ? floor + 1 : floor;
}

}  // namespace

QString DefaultOutputPath() { return QDir::toNativeSeparators(QDir::homePath() + "/Netlist.net"); }

Qt::CheckState ErrorCheckingState(const QString& stored) {
  if (stored.isEmpty()) return Qt::Checked;
  bool isNumber = false;
  const double number = stored.trimmed().toDouble(&isNumber);
  if (!isNumber || !std::isfinite(number)) return Qt::Checked;
  const double state = RoundHalfToEven(number);
  // "0.5" ends here, and so does "-0.3": its floor is -1 and its fraction 0.7, which rounds up to
  // 0.
  if (state == 0) return Qt::Unchecked;
  if (state == 2) return Qt::PartiallyChecked;
  return Qt::Checked;
}

std::vector<std::string> LibraryPaths(const QString& field) {
  std::vector<std::string> paths;
  for (const QString& part : field.split(QLatin1Char(':'))) {
    const QString path = part.trimmed();
    if (!path.isEmpty()) paths.push_back(path.toStdString());
  }
  return paths;
}

DialogSettings LoadDialogSettings(const SettingsStore& store) {
  DialogSettings settings;
  settings.outputPath = Stored(store, "Netlist");
  if (settings.outputPath.isEmpty()) settings.outputPath = DefaultOutputPath();
  settings.headerPath = Stored(store, "Template");
  settings.libraryPaths = Stored(store, "Libraries");
  settings.unnamedPrefix = Stored(store, "NodePrefix");
  if (settings.unnamedPrefix.isEmpty()) settings.unnamedPrefix = kDefaultPrefix;
  settings.errorChecking = ErrorCheckingState(Stored(store, "ErrorChecking"));
  return settings;
}

}  // namespace tw::ui
