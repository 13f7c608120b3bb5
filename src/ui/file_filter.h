#pragma once

#include <QStringList>
#include <string>

namespace tw::ui {

// Turns a filter in the "description|pattern|description|pattern" form of the text table
// into Qt's entries, "description (patterns)", one per pair. A pattern list separated by
// semicolons becomes one separated by blanks. A description that already ends with its
// patterns in parentheses keeps only one copy of them.
QStringList QtFileFilters(const std::string& barSeparated);

}  // namespace tw::ui
