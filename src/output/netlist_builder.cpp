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

bool IsGround(std::string_view shapeName, const OutputTexts& texts) {
  for (const auto& prefix : texts.groundPrefixes)
    if (BeginsWith(shapeName, prefix)) return true;
  return false;
}

// The letter of the element's kind; a shape of none of the kinds keeps the first
// character of its designation.
std::string ElementLetter(const Component& component, const OutputTexts& texts) {
  const std::string& name = component.szShapeName;
  if (BeginsWith(name, texts.capacitor)) return "C";
  if (BeginsWith(name, texts.resistor)) return "R";
  if (BeginsWith(name, texts.battery) || BeginsWith(name, texts.dcSource) ||
      BeginsWith(name, texts.acSource))
    return "V";
  return std::string(FirstCharacter(component.szShapeDesignation));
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

void ApplySourceValue(Component& component, const OutputTexts& texts) {
  const std::string& name = component.szShapeName;
  const bool acSource = BeginsWith(name, texts.acSource);
  if (!acSource && !BeginsWith(name, texts.dcSource)) return;
  component.szShapeValue = SourceValue(component.szShapeValue, component.MarkerAt, acSource);
  component.MarkerAt = std::string::npos;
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
  for (int id = text_id::kFirstGround; id <= text_id::kLastGround; ++id)
    texts.groundPrefixes[static_cast<std::size_t>(id - text_id::kFirstGround)] = table.Get(id);
  texts.capacitor = table.Get(text_id::kCapacitor);
  texts.resistor = table.Get(text_id::kResistor);
  texts.battery = table.Get(text_id::kBattery);
  texts.dcSource = table.Get(text_id::kDcSource);
  texts.acSource = table.Get(text_id::kAcSource);
  return texts;
}

bool IsGroundElement(const Component& component, const OutputTexts& texts) {
  return IsGround(component.szShapeName, texts);
}

std::size_t GapWidth(std::size_t nameLength) { return kZoneWidth - nameLength % kZoneWidth; }

std::optional<std::string> PrepareElement(Component& component, const OutputTexts& texts) {
  if (IsGround(component.szShapeName, texts)) return std::nullopt;
  std::string letter = ElementLetter(component, texts);
  if (letter == "O") {
    letter = "X";
  } else if (letter == "R") {
    ApplyPotentiometerHalves(letter, component.szShapeDesignation);
  } else if (letter == "V") {
    ApplySourceValue(component, texts);
  }
  return letter + "_" + component.szShapeDesignation;
}

std::string ElementRecord(std::string_view elementName, const Component& component,
                          const KeyedCollection<NodeMap>& nodeMaps) {
  std::string record(elementName);
  record.append(GapWidth(CharacterCount(elementName)), ' ');
  const std::int32_t terminals = component.iResNodeCount;
  for (std::int32_t i = 1; i <= terminals; ++i) {
    const NodeMap* map = nodeMaps.Find(NodeMapKey(component.GetResNode(i)));
    if (map == nullptr) continue;
    record += map->iUserNodeNum;
    record += ' ';
  }
  record += component.szShapeValue;
  record += kRecordEnd;
  return record;
}

std::vector<ElementLine> BuildElementRecords(Circuit& model, const OutputTexts& texts) {
  std::vector<ElementLine> lines;
  for (Component& component : model.Components) {
    const auto name = PrepareElement(component, texts);
    if (name) lines.push_back({&component, ElementRecord(*name, component, model.NodeMaps)});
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

std::string BuildNetlist(Circuit& model, const OutputTexts& texts, const NetlistInputs& inputs,
                         const TextEncoder& encode) {
  return AssembleNetlist(texts, inputs, BuildElementRecords(model, texts), encode);
}

}  // namespace tw
