#pragma once

#include <QString>
#include <optional>
#include <string>

#include "ui/desktop.h"

namespace tw::ui {

// Opens the netlist for the user. The command of text 3 ("notepad.exe ", its trailing
// blank dropped) is split into a program and its own arguments, and the output path is
// added as one more argument, whatever blanks or quotes it holds; no shell takes part.
// Where that program is not on PATH, the file goes to the desktop's handler for text
// files. No value when the netlist opened, otherwise what went wrong.
std::optional<QString> ViewOutput(Desktop& desktop, const std::string& command,
                                  const std::string& outputPath);

}  // namespace tw::ui
