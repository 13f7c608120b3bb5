#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>

#include "cli_epoch.h"
#include "cli_findings.h"
#include "cli_highlight.h"
#include "cli_services.h"
#include "cli_simulate.h"
#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/drawing_files.h"
#include "drafton/host/inprocess_host.h"
#include "drafton/native/drawing_reader.h"
#include "drawio_names.h"
#include "driver/netlist_main.h"
#include "model/text.h"
#include "run/regional_clock.h"

namespace tw::cli {
namespace {

struct CliOptions {
  std::string drawing;
  std::string output;
  std::string header;
  std::vector<std::string> libraries;
  std::string prefix = "$N000";
  bool noErrorChecking = false;
  std::string page;
  std::vector<std::string> select;
  std::string onWarning;
  bool verbose = false;
  // Limits are held in MiB as the user types them; RunCli shifts them back to bytes.
  std::uint64_t drawingLimitMib = kDrawingByteLimit >> 20;
  std::uint64_t headerLimitMib = kHeaderByteLimit >> 20;
};

void DefineOptions(CLI::App& app, CliOptions& o) {
  app.add_option("DRAWING", o.drawing, "The drawing to convert (*.drafton.json, *.drawio)")
      ->required();
  app.add_option("-o,--output", o.output,
                 "The netlist file; default: the drawing's name with \".net\", here");
  app.add_option("--header", o.header, "A file whose text is copied into the netlist");
  app.add_option("--library", o.libraries,
                 "A file of .model and .subckt cards the netlist includes (repeat for more)")
      ->type_name("FILE")
      ->allow_extra_args(false);  // one file each time: the drawing may follow
  app.add_option("--prefix", o.prefix, "The prefix of the names of unlabelled nodes")
      ->capture_default_str();
  app.add_flag("--no-error-checking", o.noErrorChecking,
               "Skip the checks for repeated labels and unglued shapes");
  app.add_option("--page", o.page, "The page to convert; default: the drawing's active page");
  app.add_option("--select", o.select,
                 "Select this top-level shape (repeat for more); default: the stored "
                 "selection, else every top-level shape")
      ->take_all();
  app.add_option("--on-warning", o.onWarning,
                 "Answer to OK/Cancel questions; default: ask on a terminal, else continue")
      ->check(CLI::IsMember({"ask", "continue", "stop"}));
  app.add_option("--max-drawing-mib", o.drawingLimitMib,
                 "The largest drawing file read, in MiB (default 1024)")
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 24));
  app.add_option("--max-header-mib", o.headerLimitMib,
                 "The largest header file read, in MiB (default 64)")
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 24));
  app.add_flag("-v,--verbose", o.verbose,
               "Say where the netlist was written and what was read by guess (draw.io)");
  app.set_version_flag("--version", std::string("tracewright-cli ") + TW_VERSION);
  app.footer(
      "Exit status: 0 written, no warning; 1 stopped (an error-checking stop, a Cancel, "
      "--on-warning stop); 2 usage or unreadable input; 3 the simulation failed or its results "
      "could not be written; 4 written, with warnings answered OK; 5 a drawing check failed; 130 "
      "the simulation was interrupted (Ctrl+C).");
}

// An explicit --on-warning wins. Without one, a question is asked only when standard input is a
// terminal; a script continues instead of waiting for an answer.
WarningAnswer PolicyOf(const CliOptions& o, const CliEnvironment& env) {
  if (o.onWarning == "continue") return WarningAnswer::kContinue;
  if (o.onWarning == "stop") return WarningAnswer::kStop;
  if (o.onWarning == "ask") return WarningAnswer::kAsk;
  return env.inIsTerminal ? WarningAnswer::kAsk : WarningAnswer::kContinue;
}

// The message may quote file, page or shape names, so it goes through PromptLines before it
// reaches the terminal.
int UsageError(CliEnvironment& env, const std::string& message) {
  env.err << "tracewright-cli: " << PromptLines(message) << '\n';
  return kExitUsage;
}

// Picks the page and the selection the run works on; an error text when a name is unknown.
std::optional<std::string> ApplySelection(drafton::InProcessApplication& app, const CliOptions& o) {
  // The page comes first, because the shapes are then looked up on the active page.
  if (!o.page.empty() && !app.SetActivePage(o.page))
    return o.drawing + ": no page named \"" + o.page + "\"";
  if (!o.select.empty()) {
    // Each name is tried alone so that the error can say which one is unknown; afterwards the
    // whole list is selected in one call.
    for (const auto& name : o.select)
      if (!app.SelectTopLevel({name}))
        return o.drawing + ": no top-level shape named \"" + name + "\" on the page";
    app.SelectTopLevel(o.select);
  } else if (app.ActiveWindow()->Selection()->Count() == 0) {
    // A selection already present is kept; only an empty one is widened to the whole page.
    app.SelectAllTopLevel();
  }
  return std::nullopt;
}

// Opens a drawing of any format; `cells` learns where its shapes came from in draw.io, and
// `facts`, when given, where they lie and the drawing checks they carry.
std::shared_ptr<drafton::InProcessApplication> OpenWithSourceCells(const std::string& path,
                                                                   std::uint64_t limit,
                                                                   drafton::SourceCells& cells,
                                                                   DrawingFacts* facts) {
  drafton::DrawingData data = drafton::ReadAnyDrawingFile(path, limit);
  cells = drafton::SourceCells(data);
  if (facts != nullptr) *facts = FactsOf(data);
  auto app = std::make_shared<drafton::InProcessApplication>();
  app->Open(std::move(data));
  return app;
}

// The netlist (and the simulation's files) are closed and in place; only the streams still
// hold anything.
[[noreturn]] void EndProcess(CliEnvironment& env, int status) {
  // _Exit runs no destructors and flushes no streams, so the C++ streams and then the C ones are
  // flushed by hand.
  env.out.flush();
  env.err.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

// "-v": where the netlist went, as an absolute path, with no control character reaching
// the terminal.
void ReportWritten(CliEnvironment& env, const std::string& outputPath) {
  // With an error code, absolute() reports failure without throwing; the path is then shown as it
  // was given.
  std::error_code failed;
  std::string where = std::filesystem::absolute(outputPath, failed).lexically_normal().string();
  if (failed) where = outputPath;
  env.err << "tracewright-cli: " << StringTable().Get(text_id::kWrittenTo) << ' '
          << VisibleText(where) << '\n';
}

// "-v": what the run read by its own rules rather than as drawn, each shape with its
// draw.io cell.
void ReportReadingNotes(CliEnvironment& env, const Circuit& model,
                        const drafton::SourceCells& cells) {
  for (const Circuit::ReadingNote& note : model.readingNotes) {
    std::string line = note.text;
    if (!note.shapeName.empty()) {
      const std::string cell = cells.Describe(note.shapeName);
      line = note.shapeName + (cell.empty() ? "" : " (" + cell + ")") + ": " + line;
    }
    env.err << "tracewright-cli: " << VisibleText(line) << '\n';
  }
}

// Of two statuses of a written netlist, the one a script most needs to know: a simulation
// that failed or a file not written, then a failed drawing check, then warnings.
int MostTelling(int a, int b) {
  const auto rank = [](int status) {
    switch (status) {
      case kExitWritten:
        return 0;
      case kExitWarned:
        return 1;
      case kExitCheckFailed:
        return 2;
      default:
        return 3;
    }
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace

int ExitStatusOf(StopKind kind) {
  switch (kind) {
    case StopKind::kFailedCheck:
    case StopKind::kDrawingError:
    case StopKind::kCancelled:
    case StopKind::kHostFailure:
    case StopKind::kWriteFailure:
    case StopKind::kInternalError:
      return kExitStopped;
    case StopKind::kTooLarge:
      // As a drawing too large to read.
      return kExitUsage;
  }
  return kExitStopped;
}

std::string DefaultOutputPath(const std::string& drawingPath) {
  // Extensions of two parts go as a whole: "circuit.drawio.svg" gives "circuit.net".
  constexpr std::string_view kDoubleExtensions[] = {".drafton.json", ".drawio.svg", ".drawio.png",
                                                    ".drawio.xml"};
  std::string name = std::filesystem::path(drawingPath).filename().string();
  for (const std::string_view extension : kDoubleExtensions) {
    // The name must be longer than the extension, so a file called just ".drafton.json" is not cut
    // to nothing; it falls through and gives ".drafton.net".
    if (name.size() > extension.size() && name.ends_with(extension)) {
      name.resize(name.size() - extension.size());
      return name + ".net";
    }
  }
  // Only the last extension goes: "amp.v2.drawio" gives "amp.v2.net".
  return std::filesystem::path(name).stem().string() + ".net";
}

namespace {

int RunCliUnguarded(const std::vector<std::string>& args, CliEnvironment& env) {
  CLI::App app("Converts a circuit drawing into a SPICE netlist.", "tracewright-cli");
  CliOptions o;
  DefineOptions(app, o);
  SimulateOptions simulate;
  DefineSimulateOptions(app, simulate);
  FindingsOptions findings;
  DefineFindingsOptions(app, findings);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    env.out << app.help();
    return kExitWritten;
  } catch (const CLI::CallForVersion&) {
    env.out << app.version() << '\n';
    return kExitWritten;
  } catch (const CLI::ParseError& error) {
    return UsageError(env, std::string(error.what()) + "\nRun with --help for more information.");
  }

  if (auto problem = CheckSimulateOptions(simulate, StringTable()))
    return UsageError(env, *problem);

  std::optional<long long> epoch;
  if (env.sourceDateEpoch) {
    const EpochSetting setting = ReadSourceDateEpoch(*env.sourceDateEpoch);
    if (!setting.seconds) return UsageError(env, setting.problem);
    epoch = setting.seconds;
  }

  std::shared_ptr<drafton::InProcessApplication> drawing;
  drafton::SourceCells sourceCells;
  if (env.beforeReading) {
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(o.drawing, failed);
    if (!failed) env.beforeReading(bytes);
  }
  DrawingFacts facts;
  try {
    drawing = OpenWithSourceCells(o.drawing, o.drawingLimitMib << 20, sourceCells,
                                  findings.Any() ? &facts : nullptr);
  } catch (const drafton::DrawingError& error) {
    return UsageError(env, error.what());
  }
  if (auto problem = ApplySelection(*drawing, o)) return UsageError(env, *problem);
  const std::string outputPath = app.count("--output") ? o.output : DefaultOutputPath(o.drawing);
  if (auto problem = CheckFindingsOptions(findings, o.drawing, outputPath))
    return UsageError(env, *problem);

  TerminalProgress progress(env.err, env.errIsTerminal);
  StderrMessageBox stderrMessages(env.in, env.err, PolicyOf(o, env), progress);
  SourceCellMessages messages(stderrMessages, sourceCells);
  RegionalClock clock(epoch);

  RunContext ctx;
  ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
  // An empty -o is the empty path, which the output check refuses.
  ctx.options.outputPath = outputPath;
  ctx.options.headerByteLimit = o.headerLimitMib << 20;
  ctx.options.headerPath = o.header;
  ctx.options.libraryPaths = o.libraries;
  ctx.options.unnamedPrefix = o.prefix;
  ctx.options.checkErrors = o.noErrorChecking ? ErrorChecking::kOff : ErrorChecking::kOn;
  // What is simulated (--simulate, --check) is the netlist composed, never a file read back.
  ctx.options.keepNetlist = !simulate.analysis.empty() || findings.check;
  if (auto problem =
          CheckSimulateFiles(simulate, ctx.options, o.drawing,
                             {{"--annotate", findings.annotate}, {"--junit", findings.junit}}))
    return UsageError(env, *problem);

  HighlightListing listing(drawing, ctx.table.Get(text_id::kNotGlued), &sourceCells);
  stderrMessages.ListHighlights(&listing);
  // The drawing read from the file is the host; there is nothing to attach to.
  ctx.hostApp = drawing;
  const StageOutcome stop = GenerateNetlist(ctx);
  if (stop) return ExitStatusOf(stop->kind);
  if (o.verbose) {
    ReportReadingNotes(env, ctx.model, sourceCells);
    ReportWritten(env, ctx.options.outputPath);
  }
  int status = stderrMessages.AnyAnsweredOk() ? kExitWarned : kExitWritten;
  std::optional<sim::Results> operatingPoint;
  if (!simulate.analysis.empty()) {
    // A failed simulation still leaves the findings of the conversion to write.
    const int simulated = RunSimulation(simulate, ctx, env, &operatingPoint);
    status = MostTelling(status, simulated);
    // The simulation's own questions, answered OK, are warnings too.
    if (stderrMessages.AnyAnsweredOk()) status = MostTelling(status, kExitWarned);
  }
  if (findings.Any()) {
    const PageFacts* page = facts.Converted(o.page);
    if (page == nullptr) return kExitStopped;  // the page the run converted is known
    const int reported = ReportFindings({findings, o.drawing, o.drawingLimitMib << 20, *page, ctx,
                                         stderrMessages, operatingPoint, env});
    status = MostTelling(status, reported);
  }
  if (env.endWhenWritten) EndProcess(env, status);
  return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliEnvironment& env) {
  // The readers and the stages report running out of memory themselves; this covers what
  // lies between them and after (the selection, the listings, the simulation).
  try {
    return RunCliUnguarded(args, env);
  } catch (const std::bad_alloc&) {
    return UsageError(env, StringTable().Get(text_id::kTooLargeToConvert));
  }
}

}  // namespace tw::cli
