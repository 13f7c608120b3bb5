#include "ui/annotation_job.h"

#include <filesystem>

#include "driver/netlist_main.h"
#include "findings/annotated_copy.h"
#include "model/text.h"
#include "run/file_probe.h"
#include "run/report.h"

namespace tw::ui {
namespace {

using findings::CopyProblem;

// After the reasons of findings::CopyProblem in the text of reasons.
constexpr std::size_t kCannotWrite = static_cast<std::size_t>(CopyProblem::kChangedOnDisk) + 1;

Message NotWritten(const RunContext& ctx, std::size_t reason, const std::string& detail) {
  std::string text = TextPart(ctx.table.Get(text_id::kCopyProblems), reason);
  if (!detail.empty()) text += "\n" + VisibleText(detail);
  return Message{ctx.table.Get(text_id::kCopyNotWritten), text, MessageStyle::kStop,
                 ctx.table.Get(text_id::kErrorTitle)};
}

Message NotWritten(const RunContext& ctx, CopyProblem problem, const std::string& detail) {
  return NotWritten(ctx, static_cast<std::size_t>(problem), detail);
}

}  // namespace

std::string CopyBesideDrawing(const std::string& drawingPath) {
  const std::filesystem::path path(drawingPath);
  std::string name = path.filename().string();
  for (const std::string_view extension : {".drawio.svg", ".drawio.png", ".drawio.xml"}) {
    if (name.size() > extension.size() && name.ends_with(extension)) {
      name.resize(name.size() - extension.size());
      return (path.parent_path() / (name + ".annotated.drawio")).string();
    }
  }
  return (path.parent_path() / (path.stem().string() + ".annotated.drawio")).string();
}

std::optional<Message> AnnotationJob::Prepare(const RunContext& ctx,
                                              const AnnotationChoice& choice) {
  prepared_ = false;
  if (!choice.wanted) return std::nullopt;
  try {
    const auto document = ctx.hostApp ? ctx.hostApp->ActiveDocument() : nullptr;
    const auto page = ctx.hostApp ? ctx.hostApp->ActivePage() : nullptr;
    if (document == nullptr || page == nullptr)
      return NotWritten(ctx, CopyProblem::kNoDrawingFile, {});
    drawingPath_ = document->FullName();
    const std::optional<std::size_t> index = page->Index();
    if (drawingPath_.empty() || !index) return NotWritten(ctx, CopyProblem::kNoDrawingFile, {});
    pageIndex_ = *index;
  } catch (const host::HostError& error) {
    return Message{ctx.table.Get(text_id::kHostFailed), error.what(), MessageStyle::kStop,
                   ctx.table.Get(text_id::kErrorTitle)};
  }
  target_ = choice.inPlace            ? drawingPath_
            : choice.copyPath.empty() ? CopyBesideDrawing(drawingPath_)
                                      : choice.copyPath;
  if (const auto problem = findings::CopyTargetProblem(target_, choice.inPlace, drawingPath_,
                                                       ctx.options.outputPath))
    return NotWritten(ctx, *problem, *problem == CopyProblem::kNotDrawio ? drawingPath_ : target_);
  if (!CanWriteFile(target_)) return NotWritten(ctx, kCannotWrite, target_);
  prepared_ = true;
  return std::nullopt;
}

std::optional<std::string> AnnotationJob::Write(RunContext& ctx,
                                                const std::vector<findings::Warning>& warnings,
                                                const sim::Results* operatingPoint,
                                                const std::vector<sim::Reading>& voltmeters) {
  if (!prepared_) return std::nullopt;
  prepared_ = false;
  std::string text;
  try {
    const findings::FoundInRun found{ctx.model, operatingPoint, warnings, ctx.table, &voltmeters};
    text = findings::AnnotatedCopyOfFile(drawingPath_, kDrawingByteLimit, pageIndex_, found);
  } catch (const findings::CopyError& error) {
    ShowMessage(ctx, NotWritten(ctx, error.Problem(), error.what()));
    return std::nullopt;
  }
  if (const std::string failed = WriteRunFile(target_, text); !failed.empty()) {
    ShowMessage(ctx, NotWritten(ctx, kCannotWrite, target_ + ": " + failed));
    return std::nullopt;
  }
  return target_;
}

}  // namespace tw::ui
