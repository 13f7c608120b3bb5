#pragma once

#include <optional>
#include <string>

namespace tw::apps {

// Why the window system Qt would start cannot work, from the command line's -platform and
// the environment (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY): no value when it may.
// `getenv` is the environment to read (std::getenv in the programs).
std::optional<std::string> MissingDisplay(int argc, const char* const* argv,
                                          const char* (*getenv)(const char*));

// Ends a desktop program that cannot open a window with a message on standard error and
// exit status 2: at once when MissingDisplay finds a reason, and otherwise when Qt itself
// fails to start its window system (a display that is set but cannot be reached), instead
// of Qt's abort.
void EndWithoutDisplay(const std::string& program, int argc, const char* const* argv);

}  // namespace tw::apps
