#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tw::apps {

// What a desktop program says about itself on its command line.
struct ProgramInfo {
  QString name;         // "drafton"
  QString version;      // "0.1.0"
  QString description;  // one sentence for --help
  // The positional arguments, when the program takes any: name, help text, usage syntax.
  QString positionalName;
  QString positionalHelp;
  QString positionalSyntax;
};

// Answers --help, --version and usage errors before any window system is touched, so that
// they work without a display. Returns the exit status when the command line has been
// answered (0 for help and version, 2 for a usage error, message on standard error), or
// nothing when the program should start. Qt's own options (-platform, -display, ...) pass.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace tw::apps
