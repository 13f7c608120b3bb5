#include "display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tw::apps {
namespace {

constexpr int kExitNoDisplay = 2;

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The platform named by -platform, else by QT_QPA_PLATFORM: a list parted by ';', each
// name possibly followed by ":options".
std::string RequestedPlatforms(int argc, const char* const* argv,
                               const char* (*getenv)(const char*)) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return argv[i + 1];
  const char* variable = getenv("QT_QPA_PLATFORM");
  return IsSet(variable) ? variable : "";
}

// True when the platform needs no display server, or has the variable that names one.
bool PlatformMayStart(std::string_view platform, const char* (*getenv)(const char*)) {
  platform = platform.substr(0, platform.find(':'));
  if (platform == "xcb") return IsSet(getenv("DISPLAY"));
  if (platform.starts_with("wayland")) return IsSet(getenv("WAYLAND_DISPLAY"));
  return !platform.empty();  // offscreen, minimal, vnc, eglfs, linuxfb, ...
}

std::string Explanation(const std::string& why) {
  return "cannot open a window: " + why +
         ". Start it in a desktop session (X11 or Wayland); to convert or simulate a drawing "
         "without a display, use tracewright-cli.";
}

std::string ProgramName() {
  const char* name = program_invocation_short_name;
  return IsSet(name) ? name : "tracewright";
}

// Qt's own words for what it cannot start come as a fatal message; everything else is
// written as Qt writes it.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    const QByteArray display = qgetenv("DISPLAY");
    const std::string which =
        display.isEmpty() ? "the display" : "the display \"" + display.toStdString() + "\"";
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(),
                 Explanation(which + " cannot be reached").c_str());
    std::fflush(stderr);
    std::_Exit(kExitNoDisplay);
  }
  const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit();
  std::fprintf(stderr, "%s\n", line.constData());
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

std::optional<std::string> MissingDisplay(int argc, const char* const* argv,
                                          const char* (*getenv)(const char*)) {
  const std::string requested = RequestedPlatforms(argc, argv, getenv);
  if (requested.empty()) {
    if (IsSet(getenv("DISPLAY")) || IsSet(getenv("WAYLAND_DISPLAY"))) return std::nullopt;
    return std::string("no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }
  std::string_view rest = requested;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    if (PlatformMayStart(rest.substr(0, end), getenv)) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return "no display was found for the window system \"" + requested +
         "\" (DISPLAY or WAYLAND_DISPLAY is not set)";
}

void EndWithoutDisplay(const std::string& program, int argc, const char* const* argv) {
  if (const auto why = MissingDisplay(
          argc, argv, [](const char* name) -> const char* { return std::getenv(name); })) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), Explanation(*why).c_str());
    std::exit(kExitNoDisplay);
  }
  qInstallMessageHandler(OnQtMessage);
}

}  // namespace tw::apps
