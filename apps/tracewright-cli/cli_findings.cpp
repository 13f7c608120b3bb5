#include "cli_findings.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>

#include "cli_annotate.h"
#include "cli_checks.h"
#include "cli_junit.h"
#include "cli_simulate.h"
#include "drafton/drawio/drawio_reader.h"
#include "drafton/model/drawing.h"
#include "drafton/native/drawing_reader.h"
#include "driver/netlist_main.h"
#include "run/bounded_file.h"
#include "run/file_probe.h"
#include "run/report.h"

namespace tw::cli {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
  return true;
}

// The first bytes tell a draw.io drawing from a native one.
bool IsDrawioFile(const std::string& path) {
  try {
    return drafton::IsDrawioContent(drafton::DrawingFile(path, kDrawingByteLimit).Head());
  } catch (const drafton::DrawingError&) {
    return false;
  }
}

int NotWritten(const FindingsRun& run, const std::string& path, const std::string& reason) {
  ShowMessage(run.ctx, Message{run.ctx.table.Get(text_id::kResultsNotWritten),
                               path + (reason.empty() ? "" : ": " + reason), MessageStyle::kStop,
                               run.ctx.table.Get(text_id::kErrorTitle)});
  return kExitSimulationFailed;
}

std::string DrawingName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

int WriteAnnotated(const FindingsRun& run, const std::vector<CheckRow>& checks) {
  const std::string& target = run.options.annotateInPlace ? run.drawingPath : run.options.annotate;
  std::string text;
  try {
    const std::string bytes = ReadBoundedFile(run.drawingPath, run.drawingLimit);
    const RunFindings findings{run.page,
                               run.ctx.model,
                               run.operatingPoint ? &*run.operatingPoint : nullptr,
                               run.messages.Warnings(),
                               checks,
                               run.ctx.table};
    text = drafton::drawio::AnnotatedDrawing(bytes, run.page.index, MarksOf(findings),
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
    if (!IsDrawioFile(drawingPath)) return "--annotate needs a draw.io drawing: " + drawingPath;
  }
  if (options.annotateInPlace && !EndsWithIgnoringCase(drawingPath, ".drawio") &&
      !EndsWithIgnoringCase(drawingPath, ".xml"))
    return "--annotate-in-place rewrites only a .drawio or .xml drawing; give the copy a name "
           "with --annotate OUT.drawio";
  if (!options.annotate.empty()) {
    if (EndsWithIgnoringCase(options.annotate, ".svg") ||
        EndsWithIgnoringCase(options.annotate, ".png"))
      return "--annotate writes a .drawio file, not an image: " + options.annotate;
    if (IsSameFile(options.annotate, drawingPath))
      return "--annotate would replace the drawing; use --annotate-in-place for that";
    if (IsSameFile(options.annotate, netlistPath) || options.annotate == netlistPath)
      return "--annotate and the netlist name one file: " + options.annotate;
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
