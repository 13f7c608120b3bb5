#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "findings/run_findings.h"

// Where an annotated copy of a draw.io drawing may go, and the copy made from the drawing's
// file. The command line and the dialogs keep the same rules and word them each their own way.
namespace tw::findings {

// Why an annotated copy is not written; the order is that of the parts of the dialogs' text.
enum class CopyProblem : std::size_t {
  kNotDrawio,          // the drawing is not a draw.io file
  kInPlaceNeedsPlain,  // in place, only a .drawio or .xml drawing is rewritten
  kImage,              // the copy is .drawio text, never an image
  kReplacesDrawing,    // the copy names the drawing, and annotating in place was not asked
  kIsNetlist,          // the copy and the netlist name one file
  kNoDrawingFile,      // the drawing has no file to read again
  kUnreadable,         // the drawing's file cannot be read again
  kChangedOnDisk,      // the file no longer holds the drawing the run converted
};

class CopyError : public std::runtime_error {
 public:
  CopyError(CopyProblem problem, const std::string& detail)
      : std::runtime_error(detail), problem_(problem) {}
  CopyProblem Problem() const { return problem_; }

 private:
  CopyProblem problem_;
};

// True when the file's first bytes are a draw.io drawing's.
bool IsDrawioFile(const std::string& path);

// What stops `copyPath` (the drawing itself when `inPlace`) from taking the annotated copy of
// `drawingPath` beside the netlist at `netlistPath`; nothing when it may.
std::optional<CopyProblem> CopyTargetProblem(const std::string& copyPath, bool inPlace,
                                             const std::string& drawingPath,
                                             const std::string& netlistPath);

// What a run found, without the page: the page comes from the file read again.
struct FoundInRun {
  const Circuit& model;
  const sim::Results* operatingPoint = nullptr;
  const std::vector<Warning>& warnings;
  const StringTable& table;
  const std::vector<sim::Reading>* voltmeters = nullptr;
};

// The annotated copy's text of page `pageIndex` (file order) of the drawing file at
// `drawingPath`, read again (at most `limit` bytes). Every shape the run read must be on
// that page, or the file has changed since: throws CopyError (kUnreadable, kChangedOnDisk)
// naming the file, the page and the shape.
std::string AnnotatedCopyOfFile(const std::string& drawingPath, std::uint64_t limit,
                                std::size_t pageIndex, const FoundInRun& found);

}  // namespace tw::findings
