#include "output/netlist_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devices/device_table.h"

#include "output/file_charset.h"
#include "output/model_cards.h"
#include "output/netlist_builder.h"
#include "output/netlist_checks.h"
#include "output/output_files.h"
#include "run/bounded_file.h"
#include "run/report.h"

namespace tw {
namespace {

bool HasElementRecord(const Circuit& model, const OutputTexts& texts) {
  for (const Component& component : model.components) {
    if (!IsGroundElement(component, texts)) return true;
  }
  return false;
}

// A netlist of title and header alone is what the user meant only sometimes (a Cancel on
// the glue warning can leave nothing but unglued shapes selected): under error checking
// ask first. False after Cancel.
bool ConfirmEmptyNetlist(const Circuit& model, ErrorChecking checking, const Reporter& report,
                         const OutputTexts& texts) {
  if (!IsOn(checking) || HasElementRecord(model, texts)) return true;
  const std::string prompt =
      report.table.Get(text_id::kNoElements) + "\n\n" + report.table.Get(text_id::kContinueOrStop);
  return AskToGoOn(report, prompt);
}

using ModelNames = std::unordered_map<const Component*, std::string>;

// The device table's generic model names, as the shipped generic cards spell them.
std::string_view ShippedGeneric(std::string_view tableName) {
  static constexpr std::pair<std::string_view, std::string_view> kGenerics[] = {
      {"D", generic_model::kDiode},     {"LED", generic_model::kLed},
      {"ZENER", generic_model::kZener}, {"SCHOTTKY", generic_model::kSchottky},
      {"NPN", generic_model::kNpn},     {"PNP", generic_model::kPnp},
      {"NMOS", generic_model::kNmos},   {"PMOS", generic_model::kPmos},
      {"NJF", generic_model::kNjf},     {"PJF", generic_model::kPjf},
  };
  for (const auto& [table, shipped] : kGenerics)
    if (table == tableName) return shipped;
  return {};  // ChooseModelCards refuses it: the two tables disagree
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The elements whose records name a model, and what each asks for: a label naming the
// device's generic model, as the device table spells it, asks for the shipped generic one.
void CollectModelUses(const Circuit& model, const OutputTexts& texts,
                      std::vector<const Component*>& elements, std::vector<ModelUse>& uses) {
  using enum devices::RecordForm;
  for (const Component& component : model.components) {
    const devices::Device* device = devices::DeviceOf(component.device);
    if (device == nullptr || (device->form != kModel && device->form != kBulkOnSource)) continue;
    if (IsGroundElement(component, texts)) continue;
    const bool generic =
        component.shapeValue.empty() || SameInAnyCase(component.shapeValue, device->fallback);
    elements.push_back(&component);
    uses.push_back({std::string(ShippedGeneric(device->fallback)),
                    generic ? std::string() : component.shapeValue, component.shapeName});
  }
}

// The shipped subcircuits that ideal op-amps without a name of their own call, each once,
// in the order of the shipped list.
std::string UsedSubcircuits(const Circuit& model) {
  std::vector<std::string_view> used;
  for (const Component& component : model.components) {
    const devices::Device* device = devices::DeviceOf(component.device);
    if (device == nullptr || device->form != devices::RecordForm::kIdealOpAmp) continue;
    const std::string_view name =
        component.shapeValue.empty() ? device->fallback : std::string_view(component.shapeValue);
    if (std::none_of(used.begin(), used.end(),
                     [&](std::string_view seen) { return SameInAnyCase(seen, name); }))
      used.push_back(name);
  }
  // A name the label gives is the user's own subcircuit, unless it is a shipped one's.
  std::string text;
  for (const ShippedSubcircuit& subcircuit : ShippedSubcircuits())
    if (std::any_of(used.begin(), used.end(),
                    [&](std::string_view name) { return SameInAnyCase(name, subcircuit.name); }))
      text += subcircuit.text;
  return text;
}

// ComposeNetlist, with the netlist in the pieces it was made in.
StageOutcome ComposePieces(const Circuit& model, ErrorChecking checking,
                           std::string_view documentName, const Clock& clock,
                           const Reporter& report, std::string_view header, NetlistText& netlist,
                           const ModelNames* modelNames = nullptr) {
  OutputTexts texts = OutputTexts::From(report.table);
  texts.modelNames = modelNames;
  const NetlistInputs inputs{documentName, clock.Now(), header};
  const CharsetProbe charset(UserCtypeLocaleName());
  RecordChecks checks(model, checking, report, charset, RecordStretches(model));
  TextEncoder encode;  // none: UTF-8 as it is, made in place
  if (!charset.KeepsUtf8())
    encode = [&charset](std::string_view text) { return charset.Encode(text); };
  auto text = ComposeNetlistText(model, texts, inputs, encode, checks.Checks());
  if (auto stop = checks.Finish()) return stop;
  netlist = std::move(*text);
  return std::nullopt;
}

// The header, then the model cards and library includes on lines of their own.
std::string WithCards(std::string header, const std::string& cards) {
  if (cards.empty()) return header;
  if (!header.empty() && header.back() != '\n') header += "\r\n";
  return header + cards;
}

}  // namespace

StageOutcome ComposeNetlist(const Circuit& model, ErrorChecking checking,
                            std::string_view documentName, const Clock& clock,
                            const Reporter& report, std::string_view header, std::string& netlist) {
  NetlistText text;
  if (auto stop = ComposePieces(model, checking, documentName, clock, report, header, text))
    return stop;
  netlist = text.Joined();
  return std::nullopt;
}

StageOutcome WriteNetlist(const Circuit& model, const RunOptions& options,
                          std::string_view documentName, const Clock& clock, const Reporter& report,
                          std::string* written) {
  const StringTable& table = report.table;
  if (!ConfirmEmptyNetlist(model, options.checkErrors, report, OutputTexts::From(table)))
    return Cancelled();
  // Read whole before the netlist is written; naming the netlist itself gives no header.
  std::string header;
  try {
    header = ReadHeaderText(options.headerPath, options.outputPath, options.headerByteLimit);
  } catch (const FileReadError& error) {
    return RunStop{
        StopKind::kFailedCheck,
        Message{table.Get(text_id::kHeaderUnusable), options.headerPath + ": " + error.what(),
                MessageStyle::kStop, table.Get(text_id::kErrorTitle)}};
  }
  std::vector<const Component*> elements;
  std::vector<ModelUse> uses;
  CollectModelUses(model, OutputTexts::From(table), elements, uses);
  ModelCards cards;
  if (auto stop =
          ChooseModelCards(uses, options.libraryPaths, table, cards, options.headerByteLimit))
    return stop;
  for (const Message& warning : cards.warnings) ShowMessage(report, warning);
  ModelNames names;
  names.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i)
    names.emplace(elements[i], std::move(cards.names[i]));
  header = WithCards(std::move(header), cards.text + UsedSubcircuits(model));
  NetlistText netlist;
  if (auto stop = ComposePieces(model, options.checkErrors, documentName, clock, report, header,
                                netlist, &names))
    return stop;

  const std::vector<std::string_view> pieces(netlist.pieces.begin(), netlist.pieces.end());
  const std::string failure = WriteOutputFile(options.outputPath, pieces);
  if (!failure.empty())
    return ErrorStop(table, StopKind::kWriteFailure, text_id::kWriteFailed,
                     options.outputPath + ": " + failure);
  if (written != nullptr) *written = netlist.Joined();
  return std::nullopt;
}

}  // namespace tw
