#include "findings/annotated_copy.h"

#include <cctype>
#include <string_view>

#include "drafton/drawio/annotation_layer.h"
#include "drafton/drawio/drawio_reader.h"
#include "drafton/native/drawing_reader.h"
#include "findings/annotation_marks.h"
#include "model/text.h"
#include "run/bounded_file.h"
#include "run/file_probe.h"

namespace tw::findings {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
  return true;
}

// The first shape the run read that the page lacks; none when the page has them all.
const std::string* MissingShape(const Circuit& model, const PageFacts& page) {
  for (const Component& element : model.components)
    if (page.Find(element.shapeName) == nullptr) return &element.shapeName;
  for (const Node& wire : model.nodes)
    if (page.Find(wire.shapeName) == nullptr) return &wire.shapeName;
  return nullptr;
}

}  // namespace

bool IsDrawioFile(const std::string& path) {
  try {
    return drafton::IsDrawioContent(drafton::DrawingFile(path, kDrawingByteLimit).Head());
  } catch (const drafton::DrawingError&) {
    return false;
  }
}

std::optional<CopyProblem> CopyTargetProblem(const std::string& copyPath, bool inPlace,
                                             const std::string& drawingPath,
                                             const std::string& netlistPath) {
  if (!IsDrawioFile(drawingPath)) return CopyProblem::kNotDrawio;
  if (inPlace) {
    if (!EndsWithIgnoringCase(drawingPath, ".drawio") && !EndsWithIgnoringCase(drawingPath, ".xml"))
      return CopyProblem::kInPlaceNeedsPlain;
    return std::nullopt;
  }
  if (EndsWithIgnoringCase(copyPath, ".svg") || EndsWithIgnoringCase(copyPath, ".png"))
    return CopyProblem::kImage;
  if (IsSameFile(copyPath, drawingPath)) return CopyProblem::kReplacesDrawing;
  if (IsSameFile(copyPath, netlistPath) || copyPath == netlistPath) return CopyProblem::kIsNetlist;
  return std::nullopt;
}

std::string AnnotatedCopyOfFile(const std::string& drawingPath, std::uint64_t limit,
                                std::size_t pageIndex, const FoundInRun& found) {
  if (drawingPath.empty()) throw CopyError(CopyProblem::kNoDrawingFile, {});
  try {
    const std::string bytes = ReadBoundedFile(drawingPath, limit);
    const drafton::DrawingData drawing = drafton::ReadDrawioText(bytes, drawingPath, limit);
    if (pageIndex >= drawing.pages.size())
      throw CopyError(CopyProblem::kChangedOnDisk,
                      drawingPath + ": no page " + std::to_string(pageIndex + 1));
    const PageFacts page = FactsOf(drawing.pages[pageIndex], pageIndex);
    if (const std::string* missing = MissingShape(found.model, page))
      throw CopyError(CopyProblem::kChangedOnDisk, drawingPath + ", page \"" +
                                                       VisibleText(page.name) + "\": no shape \"" +
                                                       VisibleText(*missing) + "\"");
    const std::vector<CheckRow> noChecks;
    const RunFindings findings{page,     found.model, found.operatingPoint, found.warnings,
                               noChecks, found.table, found.voltmeters};
    return drafton::drawio::AnnotatedDrawing(bytes, pageIndex, MarksOf(findings), drawingPath);
  } catch (const FileReadError& error) {
    throw CopyError(CopyProblem::kUnreadable, error.what());
  } catch (const drafton::DrawingError& error) {
    throw CopyError(CopyProblem::kUnreadable, error.what());
  }
}

}  // namespace tw::findings
