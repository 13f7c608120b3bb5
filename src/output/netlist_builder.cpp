#include "output/netlist_builder.h"

#include "model/text.h"

namespace tw {
namespace {

constexpr std::size_t kZoneWidth = 14;
constexpr std::string_view kRecordEnd = "\r\n";

// The first character of a UTF-8 text (all of its bytes), or the empty text.
std::string_view FirstCharacter(std::string_view text) {
  if (text.empty()) return {};
  std::size_t length = 1;
  while (length < text.size() && length < 4 &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    ++length;
  return text.substr(0, length);
}

// The letter of the element's kind; a shape of none of the kinds keeps the first
// character of its designation.
std::string ElementLetter(const Component& component, const OutputTexts& texts) {
  const std::string& name = component.shapeName;
  const ShapeKinds& kinds = texts.kinds;
  if (kinds.Is(ElementKind::kCapacitor, name)) return "C";
  if (kinds.Is(ElementKind::kResistor, name)) return "R";
  if (kinds.Is(ElementKind::kBattery, name) || kinds.Is(ElementKind::kDcSource, name) ||
      kinds.Is(ElementKind::kAcSource, name))
    return "V";
  return std::string(FirstCharacter(component.shapeDesignation));
}

// The halves of a split potentiometer are written as RT_<designation> and RB_<designation>.
void ApplyPotentiometerHalves(std::string& letter, std::string& designation) {
  for (std::string_view half : {"RT_", "RB_"}) {
    if (BeginsWith(designation, half)) {
      letter = half.substr(0, 2);
      designation.erase(0, half.size());
      return;
    }
  }
}

// "DC <dc part> AC <ac part>" around the marker that collection appended; without it the
// whole value is the part the shape's kind names. The user's own letters are no marker.
std::string SourceValue(const std::string& value, std::string::size_type markerAt, bool acSource) {
  const std::string_view marker = acSource ? "DC" : "AC";
  const bool marked = markerAt != std::string::npos && value.compare(markerAt, 2, marker) == 0;
  if (!marked) return (acSource ? "AC " : "DC ") + value;
  const std::string before = value.substr(0, markerAt);
  const std::string after = value.substr(markerAt + marker.size());
  const std::string& dc = acSource ? after : before;
  const std::string& ac = acSource ? before : after;
  return "DC " + dc + " AC " + ac;
}

// The value a source writes; any other element's own.
std::string WrittenValue(const Component& component, const OutputTexts& texts) {
  const std::string& name = component.shapeName;
  const bool acSource = texts.kinds.Is(ElementKind::kAcSource, name);
  if (!acSource && !texts.kinds.Is(ElementKind::kDcSource, name)) return component.shapeValue;
  return SourceValue(component.shapeValue, component.markerAt, acSource);
}

// The title is one record: a line break in the document's name must not start another.
std::string TitleRecord(const OutputTexts& texts, const NetlistInputs& inputs) {
  std::string title = texts.titleStart;
  title += ControlsAsBlanks(inputs.documentName);
  title += "> ";
  title += ControlsAsBlanks(inputs.moment.date);
  title += ' ';
  title += ControlsAsBlanks(inputs.moment.time);
  title += " **";
  title += kRecordEnd;
  title += kRecordEnd;
  return title;
}

}  // namespace

OutputTexts OutputTexts::From(const StringTable& table) {
  OutputTexts texts;
  texts.titleStart = table.Get(text_id::kTitleStart);
  texts.kinds = table.Kinds();
  return texts;
}

bool IsGroundElement(const Component& component, const OutputTexts& texts) {
  return texts.kinds.IsGround(component.shapeName);
}

std::size_t GapWidth(std::size_t nameLength) { return kZoneWidth - nameLength % kZoneWidth; }

std::optional<WrittenElement> PrepareElement(const Component& component, const OutputTexts& texts) {
  if (texts.kinds.IsGround(component.shapeName)) return std::nullopt;
  WrittenElement written{"", component.shapeDesignation, component.shapeValue};
  std::string letter = ElementLetter(component, texts);
  if (letter == "O") {
    letter = "X";
  } else if (letter == "R") {
    ApplyPotentiometerHalves(letter, written.designation);
  } else if (letter == "V") {
    written.value = WrittenValue(component, texts);
  }
  written.name = letter + "_" + written.designation;
  return written;
}

std::string ElementRecord(const WrittenElement& written, const std::vector<std::int32_t>& terminals,
                          const KeyedCollection<NodeMap>& nodeMaps) {
  std::string record(written.name);
  record.append(GapWidth(CharacterCount(written.name)), ' ');
  for (const std::int32_t terminal : terminals) {
    const NodeMap* map = nodeMaps.Find(NodeMapKey(terminal));
    if (map == nullptr) continue;
    record += map->netlistName;
    record += ' ';
  }
  record += written.value;
  record += kRecordEnd;
  return record;
}

std::vector<ElementLine> BuildElementRecords(const Circuit& model, const OutputTexts& texts) {
  std::vector<ElementLine> lines;
  for (const Component& component : model.Components) {
    auto written = PrepareElement(component, texts);
    if (!written) continue;
    std::string record = ElementRecord(*written, component.terminals, model.NodeMaps);
    lines.push_back({&component, std::move(*written), std::move(record)});
  }
  return lines;
}

std::string AssembleNetlist(const OutputTexts& texts, const NetlistInputs& inputs,
                            const std::vector<ElementLine>& lines, const TextEncoder& encode) {
  std::string netlist = encode(TitleRecord(texts, inputs));
  netlist += inputs.header;
  netlist += kRecordEnd;
  std::string records;
  for (const auto& line : lines) records += line.record;
  netlist += encode(records);
  return netlist;
}

std::string BuildNetlist(const Circuit& model, const OutputTexts& texts,
                         const NetlistInputs& inputs, const TextEncoder& encode) {
  return AssembleNetlist(texts, inputs, BuildElementRecords(model, texts), encode);
}

}  // namespace tw
