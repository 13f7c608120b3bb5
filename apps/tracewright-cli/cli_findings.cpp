#include "cli_findings.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>

#include "cli_checks.h"
#include "cli_junit.h"
#include "cli_simulate.h"
#include "drafton/drawio/annotation_layer.h"
#include "drafton/model/drawing.h"
#include "driver/netlist_main.h"
#include "findings/annotated_copy.h"
#include "findings/annotation_marks.h"
#include "run/bounded_file.h"
#include "run/file_probe.h"
#include "run/report.h"
#include "sim/operating_point.h"
#include "sim/voltmeters.h"

namespace tw::cli {
namespace {

int NotWritten(const FindingsRun& run, const std::string& path, const std::string& reason) {
  ShowMessage(run.ctx, Message{run.ctx.table.Get(text_id::kResultsNotWritten),
                               path + (reason.empty() ? "" : ": " + reason), MessageStyle::kStop,
                               run.ctx.table.Get(text_id::kErrorTitle)});
  return kExitSimulationFailed;
}

std::string DrawingName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The voltmeters' readings at the operating point, from the comment lines of the netlist the
// run composed; none without an operating point.
std::vector<sim::Reading> VoltmetersAtOperatingPoint(const FindingsRun& run) {
  if (!run.operatingPoint) return {};
  return sim::VoltmeterReadings(sim::VoltmetersOf(run.ctx.state.netlist),
                                sim::OperatingPointOf(*run.operatingPoint));
}

int WriteAnnotated(const FindingsRun& run, const std::vector<CheckRow>& checks) {
  const std::string& target = run.options.annotateInPlace ? run.drawingPath : run.options.annotate;
  std::string text;
  try {
    const std::string bytes = ReadBoundedFile(run.drawingPath, run.drawingLimit);
    const std::vector<sim::Reading> voltmeters = VoltmetersAtOperatingPoint(run);
    const findings::RunFindings found{run.page,
                                      run.ctx.model,
                                      run.operatingPoint ? &*run.operatingPoint : nullptr,
                                      run.messages.Warnings(),
                                      checks,
                                      run.ctx.table,
                                      &voltmeters};
    text = drafton::drawio::AnnotatedDrawing(bytes, run.page.index, findings::MarksOf(found),
                                             run.drawingPath);
  } catch (const FileReadError& error) {
    return NotWritten(run, target, error.what());
  } catch (const drafton::DrawingError& error) {
    return NotWritten(run, target, error.what());
  }
  if (const std::string failed = WriteRunFile(target, text); !failed.empty())
    return NotWritten(run, target, failed);
  return kExitWritten;
}

// The command line's words for what keeps the copy from its path.
std::string CopyProblemText(findings::CopyProblem problem, const std::string& drawingPath,
                            const std::string& copyPath) {
  using findings::CopyProblem;
  switch (problem) {
    case CopyProblem::kNotDrawio:
      return "--annotate needs a draw.io drawing: " + drawingPath;
    case CopyProblem::kInPlaceNeedsPlain:
      return "--annotate-in-place rewrites only a .drawio or .xml drawing; give the copy a name "
             "with --annotate OUT.drawio";
    case CopyProblem::kImage:
      return "--annotate writes a .drawio file, not an image: " + copyPath;
    case CopyProblem::kReplacesDrawing:
      return "--annotate would replace the drawing; use --annotate-in-place for that";
    case CopyProblem::kIsNetlist:
      return "--annotate and the netlist name one file: " + copyPath;
    default:
      return "--annotate: " + copyPath;
  }
}

}  // namespace

void DefineFindingsOptions(CLI::App& app, FindingsOptions& options) {
  app.add_option("--annotate", options.annotate,
                 "Write a copy of the draw.io drawing with a \"Tracewright\" layer of what the "
                 "run found (always a .drawio file)")
      ->type_name("OUT.drawio");
  app.add_flag("--annotate-in-place", options.annotateInPlace,
               "Annotate the drawing itself (a .drawio or .xml file only)");
  app.add_flag("--check", options.check,
               "Run the drawing checks (\"check V(OUT) = 3.3 V ± 2%\") and print their table");
  app.add_option("--junit", options.junit, "Write the drawing checks and warnings as JUnit XML")
      ->type_name("FILE");
}

std::optional<std::string> CheckFindingsOptions(const FindingsOptions& options,
                                                const std::string& drawingPath,
                                                const std::string& netlistPath) {
  if (options.annotateInPlace && !options.annotate.empty())
    return "--annotate and --annotate-in-place exclude each other";
  if (!options.annotate.empty() || options.annotateInPlace) {
    if (const auto problem = findings::CopyTargetProblem(options.annotate, options.annotateInPlace,
                                                         drawingPath, netlistPath))
      return CopyProblemText(*problem, drawingPath, options.annotate);
  }
  if (!options.junit.empty() &&
      (IsSameFile(options.junit, drawingPath) || options.junit == netlistPath ||
       IsSameFile(options.junit, netlistPath) || options.junit == options.annotate))
    return "--junit names the drawing, the netlist or the annotated copy: " + options.junit;
  return std::nullopt;
}

int ReportFindings(const FindingsRun& run) {
  std::vector<CheckRow> checks;
  int status = kExitWritten;
  if (run.options.check) {
    checks = CollectChecks(run.page);
    // The netlist the run composed: the file may have been changed since.
    JudgeChecks(checks, run.ctx.state.netlist, run.ctx.table);
    PrintCheckTable(run.env.out, checks, run.ctx.table);
    if (!AllPassed(checks)) status = kExitCheckFailed;
  }
  if (!run.options.junit.empty()) {
    const std::string text =
        JunitText(DrawingName(run.drawingPath), checks, run.messages.Warnings());
    if (const std::string failed = WriteRunFile(run.options.junit, text); !failed.empty())
      return NotWritten(run, run.options.junit, failed);
  }
  if (!run.options.annotate.empty() || run.options.annotateInPlace) {
    if (const int written = WriteAnnotated(run, checks); written != kExitWritten) return written;
  }
  return status;
}

}  // namespace tw::cli
