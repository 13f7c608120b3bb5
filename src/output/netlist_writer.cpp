#include "output/netlist_writer.h"

#include <string>

#include "output/file_charset.h"
#include "output/netlist_builder.h"
#include "output/output_files.h"
#include "run/netlist_main.h"

namespace tw {
namespace {

// The drawing the netlist comes from: the document of the active window.
std::string ActiveDocumentName(const host::Application* app) {
  if (app == nullptr) throw host::HostError("Drafton is not attached");
  const auto document = app->ActiveDocument();
  if (document == nullptr) throw host::HostError("no document is active");
  return document->Name();
}

}  // namespace

std::string ComposeNetlist(RunContext& ctx, std::string_view header) {
  const std::string documentName = ActiveDocumentName(ctx.HostApp.get());
  const NetlistInputs inputs{documentName, ctx.Services.Time->Now(), header};
  const std::string charset = UserCtypeLocaleName();
  const auto encode = [&charset](std::string_view text) { return EncodeForLocale(text, charset); };
  return BuildNetlist(ctx.Model, OutputTexts::From(ctx.Table), inputs, encode);
}

void WriteNetlist(RunContext& ctx) {
  const RunOptions& options = ctx.Options;
  // Read whole before the netlist is written; naming the netlist itself gives no header.
  std::string header;
  try {
    header = ReadHeaderText(options.HeaderPath, options.OutputPath, options.HeaderByteLimit);
  } catch (const FileReadError& error) {
    StopRun(ctx, ctx.Table.Get(text_id::kHeaderUnusable) + "\r\r" + options.HeaderPath + ": " +
                     error.what());
    return;
  }
  std::string netlist;
  try {
    netlist = ComposeNetlist(ctx, header);
  } catch (const host::HostError& error) {
    StopOnHostError(ctx, error.what());
    return;
  }

  const std::string failure = WriteOutputFile(options.OutputPath, netlist);
  if (!failure.empty())
    StopRun(ctx,
            ctx.Texts.Get(text_id::kWriteFailed) + "\r\r" + options.OutputPath + ": " + failure);
}

}  // namespace tw
