#pragma once

#include <QString>
#include <Qt>
#include <string>
#include <vector>

#include "run/services.h"

namespace tw::ui {

inline constexpr const char* kSettingsSection = "Paths";

// The main dialog's fields as they start, from the stored settings.
struct DialogSettings {
  QString outputPath;
  QString headerPath;
  QString libraryPaths;  // separated by ":"
  QString unnamedPrefix;
  Qt::CheckState errorChecking = Qt::Checked;
};

// "Netlist.net" in the user's home folder.
QString DefaultOutputPath();
inline constexpr const char* kDefaultPrefix = "$N000";

// The check box state of a stored "ErrorChecking" text: empty is checked; otherwise the
// text read as a decimal number and rounded (half to even) gives 0 cleared, 1 checked and
// 2 grayed. Any other text, or a number that rounds to anything else, counts as checked.
Qt::CheckState ErrorCheckingState(const QString& stored);

// The libraries a field lists, separated by ":" as in a search path, each trimmed; empty
// ones left out.
std::vector<std::string> LibraryPaths(const QString& field);

// Reads the keys of section "Paths" and applies the defaults of empty values.
DialogSettings LoadDialogSettings(const SettingsStore& store);

}  // namespace tw::ui
