#include "output/netlist_builder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "model/spice_value.h"
#include "model/text.h"
#include "output/source_waveform.h"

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
std::string_view ElementLetter(const Component& component, const OutputTexts& texts) {
  const std::string& name = component.shapeName;
  const ShapeKinds& kinds = texts.kinds;
  if (kinds.Is(ElementKind::kCapacitor, name)) return "C";
  if (kinds.Is(ElementKind::kResistor, name)) return "R";
  if (kinds.Is(ElementKind::kBattery, name) || kinds.Is(ElementKind::kDcSource, name) ||
      kinds.Is(ElementKind::kAcSource, name))
    return "V";
  return FirstCharacter(component.shapeDesignation);
}

void ApplyPotentiometerHalves(ElementParts& parts);

constexpr std::string_view kNeedsWaveLabel =
    "its label needs the amplitude and the frequency, such as \"5V 1kHz\"";

constexpr std::string_view kPrimaryInductance = "10m";
constexpr double kPrimaryHenries = 10e-3;
constexpr std::string_view kCoupling = "0.999";

std::optional<double> PositiveNumber(std::string_view text) {
  double number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size() || !(number > 0) ||
      !std::isfinite(number))
    return std::nullopt;
  return number;
}

// "1:2" (primary:secondary turns) gives the secondary's inductance for the 10 mH primary.
void ApplyTurnsRatio(ElementParts& parts, std::string_view ratio) {
  parts.transformer = true;
  const std::size_t colon = ratio.find(':');
  const auto primary = PositiveNumber(ratio.substr(0, colon));
  const auto secondary =
      colon == std::string_view::npos ? std::nullopt : PositiveNumber(ratio.substr(colon + 1));
  const double henries = primary && secondary
                             ? kPrimaryHenries * (*secondary / *primary) * (*secondary / *primary)
                             : 0;
  if (!(henries > 0) || !std::isfinite(henries)) {
    parts.refusal = "its value must be the turns ratio, primary:secondary, such as \"1:2\"";
    return;
  }
  std::array<char, 32> text{};
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), henries, std::chars_format::general, 9);
  parts.computedValue.assign(text.data(), written.ptr);
  parts.value = {};
}

// A signal source's waveform from its label; an ac source without a frequency keeps its
// value after "AC".
void ApplyWaveform(ElementParts& parts, const devices::Device& device, std::string_view value) {
  const WaveShape shape = device.name == "square source"     ? WaveShape::kSquare
                          : device.name == "triangle source" ? WaveShape::kTriangle
                                                             : WaveShape::kSine;
  if (auto text = WaveformText(shape, ReadWaveformLabel(value))) {
    parts.value = {};
    parts.computedValue = std::move(*text);
  } else if (shape == WaveShape::kSine) {
    parts.value = {"AC ", value};
  } else {
    parts.refusal = kNeedsWaveLabel;
  }
}

// An element of a device of the table: its letter, whatever the designation's.
std::optional<ElementParts> DeviceParts(const Component& component, const devices::Device& device,
                                        const OutputTexts& texts) {
  using enum devices::RecordForm;
  if (device.form == kNoElement) return std::nullopt;
  // A rail is its net; only the first of its name with a voltage writes its source.
  if (device.form == kRail) {
    if (component.shapeValue.empty()) return std::nullopt;
    return ElementParts{device.letter, component.shapeDesignation, {component.shapeValue}};
  }
  ElementParts parts{device.letter, component.shapeDesignation, {component.shapeValue}};
  if (component.shapeValue.empty()) parts.value = {device.fallback};
  if ((device.form == kModel || device.form == kBulkOnSource) && texts.modelNames != nullptr) {
    const auto chosen = texts.modelNames->find(&component);
    if (chosen != texts.modelNames->end()) parts.value = {chosen->second};
  }
  parts.bulkOnSource = device.form == kBulkOnSource;
  if (device.form == kReading) parts = {device.letter, component.shapeDesignation, {}};
  parts.reading = device.form == kReading;
  if (device.form == kWaveform) ApplyWaveform(parts, device, component.shapeValue);
  if (device.form == kTransformer) ApplyTurnsRatio(parts, parts.value[0]);
  if (device.form == kRefused) {
    parts.letter = "X";  // never written: the refusal stops the run first
    parts.refusal = device.standsFor;
  }
  if (device.form == kStandIn || device.form == kTransformer) parts.standsFor = device.standsFor;
  if (device.form == kPotentiometer) ApplyPotentiometerHalves(parts);
  return parts;
}

// The halves of a split potentiometer are written as RT_<designation> and RB_<designation>.
void ApplyPotentiometerHalves(ElementParts& parts) {
  for (std::string_view half : {"RT_", "RB_"}) {
    if (parts.designation.starts_with(half)) {
      parts.letter = half.substr(0, 2);
      parts.designation.remove_prefix(half.size());
      return;
    }
  }
}

// True when the terms have a part of the kind ("DC", "AC") as a word of its own.
bool HasPart(std::string_view terms, std::string_view kind) {
  for (std::size_t at = 0; at + kind.size() <= terms.size(); ++at) {
    const bool starts = at == 0 || IsBlank(terms[at - 1]);
    const bool ends = at + kind.size() == terms.size() || IsBlank(terms[at + kind.size()]);
    if (!starts || !ends) continue;
    bool same = true;
    for (std::size_t i = 0; i < kind.size() && same; ++i) same = (terms[at + i] & ~0x20) == kind[i];
    if (same) return true;
  }
  return false;
}

// "DC <dc part> AC <ac part>" around the marker that collection appended; without it the
// whole value is the part the shape's kind names. The user's own letters are no marker.
// A label that reads as source terms ("SIN(0 1 1k)", "DC 5 AC 1") is written as
// given, with the cell's part before it where the terms have none of that kind.
std::array<std::string_view, 4> SourceValue(std::string_view value, std::string::size_type markerAt,
                                            bool acSource) {
  const std::string_view marker = acSource ? "DC" : "AC";
  const bool marked = markerAt != std::string::npos && value.substr(markerAt, 2) == marker;
  const std::string_view own = value.substr(0, markerAt);
  if (IsSourceTerms(own)) {
    if (!marked || HasPart(own, marker)) return {own};
    const std::string_view cell = value.substr(markerAt + marker.size());
    return {acSource ? "DC " : "AC ", cell, " ", own};
  }
  if (!marked) return {acSource ? "AC " : "DC ", value};
  const std::string_view before = value.substr(0, markerAt);
  const std::string_view after = value.substr(markerAt + marker.size());
  const std::string_view dc = acSource ? after : before;
  const std::string_view ac = acSource ? before : after;
  return {"DC ", dc, " AC ", ac};
}

// The value a source writes; any other element's own.
std::array<std::string_view, 4> WrittenValue(const Component& component, const OutputTexts& texts) {
  const std::string& name = component.shapeName;
  const bool acSource = texts.kinds.Is(ElementKind::kAcSource, name);
  if (!acSource && !texts.kinds.Is(ElementKind::kDcSource, name)) return {component.shapeValue};
  return SourceValue(component.shapeValue, component.markerAt, acSource);
}

std::size_t Characters(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return CharacterCount(text);
  return text.size();
}

// A hint that memory at `address` is read soon; without the compiler's builtin only speed
// is lost. The records' pass reads elements, terminals and node names spread over the heap,
// and asking for them a few elements ahead lets those reads overlap.
void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

void AppendRecordBody(std::string& out, const ElementParts& parts,
                      const std::vector<std::int32_t>& terminals, const Circuit& model) {
  out += parts.letter;
  out += '_';
  out += parts.designation;
  // The "_" is ASCII, so the name's characters are those of its parts.
  out.append(GapWidth(Characters(parts.letter) + 1 + Characters(parts.designation)), ' ');
  const auto appendNode = [&](std::int32_t terminal) {
    const NodeMap* map = model.FindNodeMap(terminal);
    if (map == nullptr) return;
    out += map->netlistName;
    out += ' ';
  };
  for (const std::int32_t terminal : terminals) appendNode(terminal);
  if (parts.bulkOnSource && terminals.size() == 3) appendNode(terminals[2]);
  for (const std::string_view piece : parts.value) out += piece;
  out += parts.computedValue;
}

// One of a transformer's three records: a winding, then their coupling.
struct TransformerLine {
  std::string_view letter;
  std::string designation;
  std::string value;
  std::vector<std::int32_t> terminals;
};

std::vector<TransformerLine> TransformerLines(const ElementParts& parts,
                                              const std::vector<std::int32_t>& terminals) {
  const auto ends = [&](std::size_t first) {
    std::vector<std::int32_t> two;
    for (std::size_t k = first; k < first + 2 && k < terminals.size(); ++k)
      two.push_back(terminals[k]);
    return two;
  };
  const std::string primary = std::string(parts.designation) + "_P";
  const std::string secondary = std::string(parts.designation) + "_S";
  return {{parts.letter, primary, std::string(kPrimaryInductance), ends(0)},
          {parts.letter, secondary, parts.computedValue, ends(2)},
          {"K",
           std::string(parts.designation),
           "L_" + primary + " L_" + secondary + " " + std::string(kCoupling),
           {}}};
}

// The records of the elements at components positions [first, last).
bool AppendElementRecords(std::string& out, const Circuit& model, const OutputTexts& texts,
                          std::size_t first, std::size_t last, const RecordCheck& check) {
  const auto& components = model.components;
  const std::size_t nodeMaps = model.nodeMaps.Count();
  // Three steps ahead: the element itself, then its texts and terminals, then its NodeMaps.
  constexpr std::size_t kNear = 4, kMid = 8, kFar = 12;
  for (std::size_t i = first; i < last; ++i) {
    if (i + kFar < last) {
      const Component& later = components.At(i + kFar);
      Prefetch(&later);
      Prefetch(&later.shapeValue);
      Prefetch(&later.terminals);
    }
    if (i + kMid < last) {
      const Component& later = components.At(i + kMid);
      Prefetch(later.shapeName.data());
      Prefetch(later.terminals.data());
    }
    if (i + kNear < last)
      for (const std::int32_t terminal : components.At(i + kNear).terminals)
        if (terminal >= 1 && static_cast<std::size_t>(terminal) <= nodeMaps)
          Prefetch(&model.nodeMaps.At(static_cast<std::size_t>(terminal) - 1));
    const Component& component = components.At(i);
    const auto parts = ElementPartsOf(component, texts);
    if (!parts) continue;
    if (!component.comment.empty()) {
      out += "* ";
      out += parts->designation;
      out += ": ";
      out += component.comment.View();
      out += kRecordEnd;
    }
    if (!parts->standsFor.empty()) {
      out += "* ";
      out += parts->designation;
      out += ": ";
      out += parts->standsFor;
      out += kRecordEnd;
    }
    if (parts->reading) out += devices::kVoltmeterMark;
    if (parts->transformer && parts->refusal.empty()) {
      for (const TransformerLine& line : TransformerLines(*parts, component.terminals)) {
        const ElementParts lineParts{line.letter, line.designation, {line.value}};
        const std::size_t start = out.size();
        AppendRecordBody(out, lineParts, line.terminals, model);
        if (check && !check(component, lineParts, std::string_view(out).substr(start)))
          return false;
        out += kRecordEnd;
      }
      continue;
    }
    const std::size_t start = out.size();
    AppendRecordBody(out, *parts, component.terminals, model);
    if (check && !check(component, *parts, std::string_view(out).substr(start))) return false;
    out += kRecordEnd;
  }
  return true;
}

// Room for the records of `elements` elements, so that they are made without growing in
// most drawings: a short name, two node names and a value.
std::size_t ExpectedRecordsSize(std::size_t elements) { return 48 * elements; }

// The records of every stretch, each into its own text: a few threads (the calling one
// among them) take the stretches in turn, so that a thread held up by a busy machine holds
// up no other. An exception in any stretch is thrown here once all threads have ended.
// Nothing when a check ended its stretch.
std::optional<std::vector<std::string>> MakeRecords(const Circuit& model, const OutputTexts& texts,
                                                    const std::vector<RecordCheck>& checks) {
  constexpr unsigned kMostThreads = 4;
  const std::size_t stretches = std::max<std::size_t>(1, checks.size());
  const std::size_t count = model.components.Count();
  std::vector<std::string> records(stretches);
  std::vector<char> complete(stretches, 1);  // one byte each: threads write side by side
  std::vector<std::exception_ptr> failures(stretches);
  std::atomic<std::size_t> next{0};
  const RecordCheck none;
  const auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < stretches;) {
      try {
        const std::size_t begin = count * k / stretches;
        const std::size_t end = count * (k + 1) / stretches;
        // Made apart from its neighbours: texts side by side in `records` would share
        // cache lines that every append writes.
        std::string stretch;
        stretch.reserve(ExpectedRecordsSize(end - begin));
        complete[k] = AppendElementRecords(stretch, model, texts, begin, end,
                                           checks.empty() ? none : checks[k]);
        records[k] = std::move(stretch);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min<std::size_t>(stretches, std::min(kMostThreads, cores)) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the stretches are only made later
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  for (const auto& failure : failures)
    if (failure) std::rethrow_exception(failure);
  if (std::find(complete.begin(), complete.end(), 0) != complete.end()) return std::nullopt;
  return records;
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

WrittenElement ElementParts::Written() const {
  WrittenElement written;
  written.name = letter;
  written.name += '_';
  written.name += designation;
  written.designation = designation;
  for (const std::string_view piece : value) written.value += piece;
  written.value += computedValue;
  return written;
}

std::optional<ElementParts> ElementPartsOf(const Component& component, const OutputTexts& texts) {
  if (texts.kinds.IsGround(component.shapeName)) return std::nullopt;
  if (const devices::Device* device = devices::DeviceOf(component.device))
    if (device->form != devices::RecordForm::kSource) return DeviceParts(component, *device, texts);
  ElementParts parts{
      ElementLetter(component, texts), component.shapeDesignation, {component.shapeValue}};
  if (parts.letter == "O") {
    parts.letter = "X";
  } else if (parts.letter == "R") {
    ApplyPotentiometerHalves(parts);
  } else if (parts.letter == "V") {
    parts.value = WrittenValue(component, texts);
  }
  return parts;
}

std::optional<WrittenElement> PrepareElement(const Component& component, const OutputTexts& texts) {
  const auto parts = ElementPartsOf(component, texts);
  if (!parts) return std::nullopt;
  return parts->Written();
}

std::size_t RecordStretches(const Circuit& model) {
  constexpr std::size_t kElementsPerStretch = 16384;
  constexpr std::size_t kMostStretches = 64;
  return std::clamp<std::size_t>(model.components.Count() / kElementsPerStretch, 1, kMostStretches);
}

std::string NetlistText::Joined() const {
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string& piece : pieces) joined += piece;
  return joined;
}

std::optional<NetlistText> ComposeNetlistText(const Circuit& model, const OutputTexts& texts,
                                              const NetlistInputs& inputs,
                                              const TextEncoder& encode,
                                              const std::vector<RecordCheck>& checks) {
  auto records = MakeRecords(model, texts, checks);
  if (!records) return std::nullopt;
  NetlistText text;
  std::string& head = text.pieces.emplace_back(encode ? encode(TitleRecord(texts, inputs))
                                                      : TitleRecord(texts, inputs));
  head += inputs.header;
  head += kRecordEnd;
  if (!encode) {
    for (std::string& stretch : *records) text.pieces.push_back(std::move(stretch));
    return text;
  }
  // One text, so that an encoding with shift states sees the records as one.
  std::string all;
  for (const std::string& stretch : *records) all += stretch;
  text.pieces.push_back(encode(all));
  return text;
}

std::string BuildNetlist(const Circuit& model, const OutputTexts& texts,
                         const NetlistInputs& inputs, const TextEncoder& encode) {
  return ComposeNetlistText(model, texts, inputs, encode,
                            std::vector<RecordCheck>(RecordStretches(model)))
      ->Joined();
}

}  // namespace tw
