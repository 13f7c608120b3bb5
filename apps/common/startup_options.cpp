/*
 * Settles a program's command line without a running Qt application. The parser learns Qt's own
 * options beside help and version, so an unknown option fails to parse while Qt's pass through to
 * the program. Parse errors are looked at first, then help, then version, then stray arguments; an
 * empty result means that none of these applied and the program should go on. Usage errors and the
 * help text share UsageLine, so both show the same syntax.
 */
#include "startup_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

namespace tw::apps {
namespace {

constexpr int kExitUsage = 2;

// The options QGuiApplication takes for itself; they are let through, never listed.
void AllowQtOptions(QCommandLineParser& parser) {
  // These take a value, and the parser must know it: otherwise "offscreen" in "-platform
  // offscreen" would count as a positional argument.
  const char* const withValue[] = {"platform",        "platformpluginpath",
                                   "platformtheme",   "plugin",
                                   "qwindowgeometry", "qwindowicon",
                                   "qwindowtitle",    "display",
                                   "geometry",        "style",
                                   "stylesheet",      "session"};
  const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  for (const char* name : withValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

QString UsageLine(const ProgramInfo& info) {
  QString line = QStringLiteral("Usage: ") + info.name + QStringLiteral(" [options]");
  if (!info.positionalSyntax.isEmpty()) line += QLatin1Char(' ') + info.positionalSyntax;
  return line;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramInfo& info) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

  QCommandLineParser parser;
  // "-platform offscreen" is one option, as Qt reads it, not the letters p, l, a, ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(info.description);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  AllowQtOptions(parser);
  if (!info.positionalName.isEmpty())
    parser.addPositionalArgument(info.positionalName, info.positionalHelp, info.positionalSyntax);

  QTextStream out(stdout);
  QTextStream err(stderr);
  const auto usageError = [&](const QString& problem) {
    err << info.name << ": " << problem << '\n'
        << UsageLine(info) << '\n'
        << "Run '" << info.name << " --help' for more.\n";
    return kExitUsage;
  };
  // parse() reports failure to the caller, where process() would end the program itself. An
  // unknown option wins over --help on the same line.
  if (!parser.parse(args)) return usageError(parser.errorText());
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    // Qt's help text begins with its own usage line, which depends on an application object; none
    // is needed once ours takes its place.
    text.replace(text.left(text.indexOf(QLatin1Char('\n'))), UsageLine(info));
    out << text;
    return 0;
  }
  if (parser.isSet(version)) {
    out << info.name << ' ' << info.version << '\n';
    return 0;
  }
  // A program that names no positional argument refuses the first one given. With a name set, any
  // number of them passes unchecked.
  if (info.positionalName.isEmpty() && !parser.positionalArguments().isEmpty())
    return usageError(
        QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
  return std::nullopt;
}

}  // namespace tw::apps
