#include "output/netlist_writer.h"

#include <string>

#include "output/file_charset.h"
#include "output/netlist_builder.h"
#include "output/netlist_checks.h"
#include "output/output_files.h"
#include "run/bounded_file.h"
#include "run/report.h"

namespace tw {
namespace {

// The drawing the netlist comes from: the document of the active window.
std::string ActiveDocumentName(const host::Application* app) {
  if (app == nullptr) throw host::HostError("Drafton is not attached");
  const auto document = app->ActiveDocument();
  if (document == nullptr) throw host::HostError("no document is active");
  return document->Name();
}

bool HasElementRecord(const Circuit& model, const OutputTexts& texts) {
  for (const Component& component : model.Components) {
    if (!IsGroundElement(component, texts)) return true;
  }
  return false;
}

// A netlist of title and header alone is what the user meant only sometimes (a Cancel on
// the glue warning can leave nothing but unglued shapes selected): under error checking
// ask first. False after Cancel.
bool ConfirmEmptyNetlist(RunContext& ctx, const OutputTexts& texts) {
  if (ctx.Options.CheckErrors == 0 || HasElementRecord(ctx.Model, texts)) return true;
  const std::string prompt =
      ctx.Table.Get(text_id::kNoElements) + "\n\n" + ctx.Texts.Get(text_id::kContinueOrStop);
  return AskToGoOn(ctx, prompt);
}

}  // namespace

StageOutcome ComposeNetlist(RunContext& ctx, std::string_view header, std::string& netlist) {
  const OutputTexts texts = OutputTexts::From(ctx.Table);
  std::string documentName;
  try {
    documentName = ActiveDocumentName(ctx.HostApp.get());
  } catch (const host::HostError& error) {
    return HostFailure(ctx, error.what());
  }
  const NetlistInputs inputs{documentName, ctx.Services.Time->Now(), header};
  const std::string charset = UserCtypeLocaleName();
  const auto lines = BuildElementRecords(ctx.Model, texts);
  if (auto stop = CheckRecords(ctx, lines, CharsetProbe(charset))) return stop;
  const auto encode = [&charset](std::string_view text) { return EncodeForLocale(text, charset); };
  netlist = AssembleNetlist(texts, inputs, lines, encode);
  return std::nullopt;
}

StageOutcome WriteNetlist(RunContext& ctx) {
  const RunOptions& options = ctx.Options;
  if (!ConfirmEmptyNetlist(ctx, OutputTexts::From(ctx.Table))) return Cancelled();
  // Read whole before the netlist is written; naming the netlist itself gives no header.
  std::string header;
  try {
    header = ReadHeaderText(options.HeaderPath, options.OutputPath, options.HeaderByteLimit);
  } catch (const FileReadError& error) {
    return RunStop{
        StopKind::kFailedCheck,
        Message{ctx.Table.Get(text_id::kHeaderUnusable), options.HeaderPath + ": " + error.what(),
                MessageStyle::kStop, ctx.Texts.Get(text_id::kErrorTitle)}};
  }
  std::string netlist;
  if (auto stop = ComposeNetlist(ctx, header, netlist)) return stop;

  const std::string failure = WriteOutputFile(options.OutputPath, netlist);
  if (!failure.empty())
    return ErrorStop(ctx, StopKind::kWriteFailure, text_id::kWriteFailed,
                     options.OutputPath + ": " + failure);
  return std::nullopt;
}

}  // namespace tw
