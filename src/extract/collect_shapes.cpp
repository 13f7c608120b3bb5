#include "extract/collect_shapes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "devices/device_table.h"
#include "devices/reading_cells.h"
#include "extract/collect_checks.h"
#include "extract/collect_end_pass.h"
#include "extract/collect_job.h"
#include "extract/collect_number.h"
#include "extract/collect_points.h"
#include "extract/collect_progress.h"
#include "extract/record_walk.h"
#include "extract/text_index.h"
#include "model/spice_value.h"
#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"
#include "run/shape_kinds.h"

namespace tw {
namespace {

// Kept as strings: the host is asked for cells by name (RecordCells, Shape::Cells), and these
// are too long to build without an allocation.
const std::string kSliderCell = "Prop.Slider_Position.Value";
const std::string kDcOffsetCell = "Prop.DC_offset.Value";
const std::string kAcRippleCell = "Prop.AC_Ripple.Value";
const std::string kDeviceCell(devices::kDeviceCell);
const std::string kModelCell = "Prop.model.Value";
const std::string kDesignationCell(devices::kDesignationCell);
const std::string kValueCell(devices::kValueCell);
const std::string kCommentCell(devices::kCommentCell);
const std::string kLabelRuleCell(devices::kLabelRuleCell);
const std::string kNetNameCell(devices::kNetNameCell);
const std::string kGuessCell(devices::kGuessCell);

// The cells collection reads of every shape, by their places in the RecordCells it hands
// the host; the connection points follow from kFirstPoint on, under error checking.
enum CellSlot : std::size_t {
  kJunction,
  kSlider,
  kDcOffset,
  kAcRipple,
  kDevice,
  kModel,
  kDesignation,  // the cells of a label read by the draw.io reader, from here
  kValue,
  kComment,
  kLabelRule,
  kNetName,
  kGuess,
  kFirstPoint
};

host::RecordCells CellsToRead(const ShapeKinds& kinds, bool checking) {
  host::RecordCells cells;
  cells.names = {kinds.JunctionCell(), kSliderCell,    kDcOffsetCell,    kAcRippleCell,
                 kDeviceCell,          kModelCell,     kDesignationCell, kValueCell,
                 kCommentCell,         kLabelRuleCell, kNetNameCell,     kGuessCell};
  if (checking) {
    for (const std::string& point : collect::PointCells()) cells.names.push_back(point);
  }
  cells.valued = (1u << kSlider) | (1u << kDcOffset) | (1u << kAcRipple) | (1u << kDevice) |
                 (1u << kModel) | (1u << kDesignation) | (1u << kValue) | (1u << kComment) |
                 (1u << kLabelRule) | (1u << kNetName) | (1u << kGuess);
  return cells;
}

// The host's answer, which must be there; kept by value so that it outlives its use.
template <typename T>
std::shared_ptr<T> Need(std::shared_ptr<T> answer, const char* what) {
  if (!answer) throw host::HostError(what);
  return answer;
}

// Names are unique on a page, so a key that is taken means the host broke that promise.
template <typename Record>
Record& AddUnique(KeyedCollection<Record>& collection, std::string_view name, Place place,
                  std::type_identity_t<Record>&& record) {
  Record* added = collection.TryAdd(name, place, std::move(record));
  if (added == nullptr) throw host::HostError("another shape of the list has the same name");
  return *added;
}

enum class Outcome { kUnused, kCollected };

// The text without its leading and trailing blanks, as a view into it.
std::string_view TrimmedBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A shape name's kind word ("Light bulb.7" gives "Light_bulb"): a subcircuit's name.
std::string KindWord(std::string_view name) {
  std::string word(name.substr(0, name.rfind('.')));
  std::replace(word.begin(), word.end(), ' ', '_');
  return word;
}

// SplitComponentText of a text that is trimmed already, which it leaves as it is.
bool SplitTrimmedText(std::string_view name, std::string_view text, std::string& designation,
                      std::string& value) {
  const auto blank = FindBlank(text);
  if (blank == std::string::npos) {
    // A kind word may hold a blank ("AC source.3"); written as it is, the name would end
    // the element's name in the record and shift every node after it.
    designation = name;
    std::replace(designation.begin(), designation.end(), ' ', '_');
    value = text;
    return true;
  }
  designation = text.substr(0, blank);
  value = TrimmedBlanks(text.substr(blank + 1));
  // A source's terms hold blanks of its own ("SIN(0 1 1k)", "DC 5 AC 1").
  return FindBlank(value) == std::string::npos || IsSourceTerms(value);
}

class Collector {
 public:
  explicit Collector(const collect::CollectJob& job)
      : job_(job),
        model_(job.model),
        kinds_(job.report.table.Kinds()),
        checking_(IsOn(job.checkErrors)),
        cells_(CellsToRead(kinds_, checking_)) {}

  StageOutcome Run() {
    const auto& list = job_.state.shapeList;
    const std::int32_t n = list ? job_.state.shapeCount : 0;
    const double mainShare = collect::MainLoopShare(job_.checkErrors);
    const std::int16_t mainPercent = collect::MainLoopPercent(job_.checkErrors);
    std::vector<collect::UnusedShape> unused;
    // Every shape becomes at most one Node and one element or short.
    const auto room = static_cast<std::size_t>(n > 0 ? n : 0);
    model_.nodes.Reserve(model_.nodes.Count() + room);
    model_.components.Reserve(model_.components.Count() + room);
    model_.shortCircuits.ExpectPlaces(room);
    if (checking_) {
      elementSlots_.reserve(room);
      wireSlots_.reserve(room);
    }
    elementsBefore_ = model_.components.Count();
    wiresBefore_ = model_.nodes.Count();
    count_ = n;
    collect::RecordWalk walk(list.get(), n, cells_);
    for (std::int32_t k = 1; k <= n; ++k) {
      collect::ShowProgress(job_.report, mainShare * k, static_cast<double>(k) / n * mainPercent);
      collect::Yield(job_.report);
      std::optional<std::string_view> name;  // the failure message names the shape once known
      try {
        const host::ShapeRecord* record = walk.At(k);
        if (record == nullptr) return ReadFailure(walk.Failure(), k);
        name = record->name;
        slot_ = static_cast<std::size_t>(k - 1);
        const auto outcome = CollectOne(walk, *record, k);
        if (const auto* stop = std::get_if<RunStop>(&outcome)) return *stop;
        if (std::get<Outcome>(outcome) == Outcome::kUnused && job_.state.shapeListIsGroup)
          unused.push_back({k, std::string(record->name)});
      } catch (const std::exception& error) {
        return Failure(name, k, error.what());
      }
    }
    NoteLabelRules();
    if (checking_) return collect::RunEndPass(job_, unused, TakeCollectedShapes());
    return std::nullopt;
  }

 private:
  // Counts the labels of the whole list's shapes that will become Nodes (wires and shorts),
  // so that a repeated label's one question can say how many carry it. Done once, when the
  // first label repeats: most drawings repeat none and are walked once.
  StageOutcome CountLabels() {
    collect::RecordWalk walk(job_.state.shapeList.get(), count_, cells_);
    for (std::int32_t k = 1; k <= count_; ++k) {
      std::optional<std::string_view> name;
      try {
        const host::ShapeRecord* record = walk.At(k);
        if (record == nullptr) return ReadFailure(walk.Failure(), k);
        name = record->name;
        const std::string text =
            record->Has(kNetName) ? TextIn(walk, *record, k, kNetName) : std::string(record->text);
        if (!text.empty() && BecomesNode(*record)) ++labelCount_[text];
      } catch (const std::exception& error) {
        return Failure(name, k, error.what());
      }
    }
    return std::nullopt;
  }

  bool BecomesNode(const host::ShapeRecord& record) const {
    return record.connectsCount > 0 || (record.gluedCount > 0 && IsShort(record));
  }

  std::string ListPlace(std::int32_t k) const {
    return "shape " + std::to_string(k) +
           (job_.state.shapeListIsGroup ? " of the selected group" : " of the selection");
  }

  // The host's failure at item k, naming the shape when its name is known.
  RunStop Failure(std::optional<std::string_view> name, std::int32_t k,
                  std::string_view what) const {
    const std::string where = name ? collect::ShapeLabel(std::string(*name)) : ListPlace(k);
    return HostFailure(job_.report.table, where + ": " + std::string(what));
  }

  RunStop ReadFailure(const host::RecordFailure& failure, std::int32_t k) const {
    const std::optional<std::string_view> name = failure.name;
    return Failure(name, k, failure.what);
  }

  // A shape's part in the circuit, or what stopped the run.
  using ShapeOutcome = std::variant<Outcome, RunStop>;

  ShapeOutcome CollectOne(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                          std::int32_t k) {
    const std::string_view name = record.name;
    NoteGuesses(walk, record, k);
    // A draw.io wire's or terminal's net name, where the reader read one apart from its text.
    const std::string netName = record.Has(kNetName) ? TextIn(walk, record, k, kNetName) : "";
    const std::string_view text = record.Has(kNetName) ? std::string_view(netName) : record.text;
    const bool wire = record.connectsCount > 0;
    if (wire) {
      if (auto stop = collect::CheckShapeText(job_.report.table, name, record.text)) return *stop;
      if (checking_) {
        if (auto stop = WarnOfLabelUses(text)) return *stop;
      }
      AddNode(name, record.place, text);
    }
    const std::uint32_t m = record.gluedCount;
    if (m == 0) return wire ? Outcome::kCollected : Outcome::kUnused;
    if (!wire) {
      if (auto stop = collect::CheckShapeText(job_.report.table, name, record.text)) return *stop;
    }

    if (IsShort(record)) {
      ShortCircuit junction;
      junction.shapeName = name;
      junction.shapePlace = record.place;
      junction.gluedShapes.reserve(m);
      junction.gluedPlaces.reserve(m);
      for (const host::GluedRecord& glued : walk.Glued(record))
        junction.AddGlued(std::string(glued.name), glued.place);
      AddUnique(model_.shortCircuits, name, record.place, std::move(junction));
      if (!wire) AddNode(name, record.place, text);
      return Outcome::kCollected;
    }
    return CollectElement(walk, record, k);
  }

  ShapeOutcome CollectElement(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                              std::int32_t k) {
    const std::string_view name = record.name;
    Component element;
    element.shapeText = record.text;
    element.shapeName = name;
    // A draw.io label comes read; where the native rule reads it alike, only its rule does.
    if (record.Has(kLabelRule)) ++labelRules_[TextIn(walk, record, k, kLabelRule)];
    const std::string_view trimmed = TrimmedBlanks(record.text);
    const bool drawio = record.Has(kDesignation);
    if (drawio) {
      ReadLabelCells(walk, record, k, element);
    } else if (!SplitTrimmedText(name, trimmed, element.shapeDesignation, element.shapeValue)) {
      return StopWithError(text_id::kTooManySpaces, VisibleText(trimmed));
    }
    // The table is far larger than the caches; its slot arrives while the pins are asked.
    designations_.Prefetch(element.shapeDesignation);
    const std::string_view value = element.shapeValue;
    // An expression in braces may hold blanks in a draw.io label ("{2 * R}").
    const bool blankInValue = FindBlank(value) != std::string::npos &&
                              !(drawio && value.starts_with('{') && value.ends_with('}'));
    const bool hasSlider = ApplySourceRule(walk, record, k, element);
    ReadDevice(walk, record, k, element);
    if (blankInValue && !IsSource(element))
      return StopWithError(
          text_id::kTooManySpaces,
          VisibleText(trimmed) + (drawio ? "\n" + ShapeDetail(element.shapeName) : std::string()));
    element.pins.reserve(record.gluedCount);
    for (const host::GluedRecord& glued : walk.Glued(record)) {
      element.pins.push_back(
          {std::string(glued.name), model_.points.Intern(std::string(glued.cell)), glued.place});
    }
    if (checking_)
      element.neededPoints = collect::NeededPoints(kinds_, name, hasSlider, LeadingPoints(record));
    const std::string& designation = element.shapeDesignation;
    const auto designationOf = [this](std::uint32_t position) -> const std::string& {
      return model_.components.At(position).shapeDesignation;
    };
    if (const auto earlier = designations_.Find(designation, designationOf);
        earlier != collect::TextIndex::kAbsent)
      return StopWithError(text_id::kDuplicateDesignation,
                           VisibleText(designation) + "\n" +
                               ShapeDetail(model_.components.At(earlier).shapeName) + "\n" +
                               ShapeDetail(element.shapeName));
    const auto position = static_cast<std::uint32_t>(model_.components.Count());
    const Component& added = AddUnique(model_.components, name, record.place, std::move(element));
    designations_.Add(added.shapeDesignation, position);
    if (checking_) elementSlots_.push_back(static_cast<std::uint32_t>(slot_));
    return Outcome::kCollected;
  }

  // Asks once per repeated label, at the first wire that repeats it. The stop on Cancel, or
  // when counting the labels failed.
  StageOutcome WarnOfLabelUses(std::string_view label) {
    if (label.empty()) return std::nullopt;
    const std::string text(label);
    if (!labelUses_.contains(text) || !askedLabels_.insert(text).second) return std::nullopt;
    if (!labelsCounted_) {
      labelsCounted_ = true;
      if (auto stop = CountLabels()) return stop;
    }
    const std::string prompt = job_.report.table.Get(text_id::kDuplicateLabel) + text + "\n" +
                               job_.report.table.Get(text_id::kLabelWireCount) +
                               std::to_string(labelCount_[text]) + "\n\n" +
                               job_.report.table.Get(text_id::kContinueOrStop);
    if (!AskToGoOn(job_.report, prompt)) return Cancelled();
    return std::nullopt;
  }

  void AddNode(std::string_view name, Place place, std::string_view text) {
    AddUnique(model_.nodes, name, place, Node{std::string(name), text});
    if (checking_) {
      wireSlots_.push_back(static_cast<std::uint32_t>(slot_));
      if (!text.empty()) ++labelUses_[std::string(text)];
    }
  }

  // The shapes the end pass deselects, in the order of the records it walks; nothing when
  // the model held records before this collection.
  collect::CollectedShapes TakeCollectedShapes() {
    collect::CollectedShapes shapes;
    if (elementsBefore_ != 0 || wiresBefore_ != 0) return shapes;
    shapes.known = true;
    shapes.list = job_.state.shapeList.get();
    shapes.elements = std::move(elementSlots_);
    shapes.wires = std::move(wireSlots_);
    return shapes;
  }

  // Both host answers count, whatever the name says.
  bool IsShort(const host::ShapeRecord& record) const {
    return kinds_.IsShort(record.name, record.oneD, record.Has(kJunction));
  }

  // How many of the first connection points the shape has, from the first on without a gap.
  static std::int32_t LeadingPoints(const host::ShapeRecord& record) {
    std::int32_t points = 0;
    while (points < static_cast<std::int32_t>(collect::PointCells().size()) &&
           record.Has(kFirstPoint + static_cast<std::size_t>(points)))
      ++points;
    return points;
  }

  // The device the shape names, the model its Edit Data gives where the label names none,
  // and how many connection points it has.
  void ReadDevice(const collect::RecordWalk& walk, const host::ShapeRecord& record, std::int32_t k,
                  Component& element) const {
    if (record.Has(kDevice)) {
      element.device = devices::IdOf(TextIn(walk, record, k, kDevice));
      const devices::Device* device = devices::DeviceOf(element.device);
      if (element.shapeValue.empty() && record.Has(kModel))
        element.shapeValue = TextIn(walk, record, k, kModel);
      if (element.shapeValue.empty() && device && device->form == devices::RecordForm::kSubcircuit)
        element.shapeValue = KindWord(element.shapeName);
      // Rails of one name are one net, not parts named twice: the label is read later.
      if (device && device->form == devices::RecordForm::kRail)
        element.shapeDesignation = element.shapeName;
    }
    element.pointCount = record.pointCount;
  }

  // A draw.io part's label as its reader read it: designation (else the shape's), value and
  // the words that are neither.
  void ReadLabelCells(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                      std::int32_t k, Component& element) {
    element.shapeDesignation = TextIn(walk, record, k, kDesignation);
    if (element.shapeDesignation.empty()) {
      element.shapeDesignation = record.name;
      std::replace(element.shapeDesignation.begin(), element.shapeDesignation.end(), ' ', '_');
    }
    if (record.Has(kValue)) element.shapeValue = TextIn(walk, record, k, kValue);
    if (record.Has(kComment)) element.comment = TextIn(walk, record, k, kComment);
  }

  // The reader's guesses about a shape, one note a line.
  void NoteGuesses(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                   std::int32_t k) {
    if (!record.Has(kGuess)) return;
    const std::string guesses = TextIn(walk, record, k, kGuess);
    for (std::size_t at = 0; at <= guesses.size();) {
      std::size_t end = guesses.find('\n', at);
      if (end == std::string::npos) end = guesses.size();
      if (end > at)
        model_.readingNotes.push_back({std::string(record.name), guesses.substr(at, end - at)});
      at = end + 1;
    }
  }

  // "labels read: 2 designation and value, 1 value alone", in the rules' order by name.
  void NoteLabelRules() {
    labelRules_.erase("empty");
    if (labelRules_.empty()) return;
    std::string line = "labels read:";
    const char* separator = " ";
    for (const auto& [rule, count] : labelRules_) {
      line += separator + std::to_string(count) + " " + rule;
      separator = ", ";
    }
    model_.readingNotes.push_back({"", line});
  }

  // A kind that writes a source's value: the native source kinds, the device table's
  // sources, and a shape of no kind whose designation makes it a V or I element.
  bool IsSource(const Component& element) const {
    const std::string& name = element.shapeName;
    if (kinds_.Is(ElementKind::kAcSource, name) || kinds_.Is(ElementKind::kDcSource, name))
      return true;
    if (const devices::Device* device = devices::DeviceOf(element.device))
      return device->form == devices::RecordForm::kSource ||
             device->form == devices::RecordForm::kWaveform;
    if (element.device != devices::kNoDevice || kinds_.IsAnyKind(name)) return false;
    const char letter = element.shapeDesignation.empty() ? ' ' : element.shapeDesignation[0];
    return letter == 'V' || letter == 'v' || letter == 'I' || letter == 'i';
  }

  // True when the shape has the slider cell.
  bool ApplySourceRule(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                       std::int32_t k, Component& element) const {
    std::string& value = element.shapeValue;
    const auto appended = value.size();
    const bool hasSlider = record.Has(kSlider);
    if (hasSlider) {
      value += "SP" + collect::FormatGeneralNumber(NumberIn(walk, record, k, kSlider));
    } else if (record.Has(kDcOffset)) {
      value += "DC" + TextIn(walk, record, k, kDcOffset);
    } else if (record.Has(kAcRipple)) {
      value += "AC" + TextIn(walk, record, k, kAcRipple);
    }
    if (value.size() > appended) element.markerAt = appended;
    return hasSlider;
  }

  // A cell's value as Result("") and ResultStr("") give it: from the record, or, where the
  // record lacks it, from the cell, with the host's own words when it cannot answer.
  double NumberIn(const collect::RecordWalk& walk, const host::ShapeRecord& record, std::int32_t k,
                  std::size_t cell) const {
    const host::RecordValue& value = walk.Value(record, cell);
    return value.isNumber ? value.number : CellOf(k, cell)->Result("");
  }
  std::string TextIn(const collect::RecordWalk& walk, const host::ShapeRecord& record,
                     std::int32_t k, std::size_t cell) const {
    const host::RecordValue& value = walk.Value(record, cell);
    return value.hasText ? std::string(value.text) : CellOf(k, cell)->ResultStr("");
  }
  std::shared_ptr<host::Cell> CellOf(std::int32_t k, std::size_t cell) const {
    const auto shape = Need(job_.state.shapeList->Item(k), "the list has no shape at this place");
    return Need(shape->Cells(cells_.names[cell]), "no cell");
  }

  RunStop StopWithError(int promptId, const std::string& detail) const {
    return ErrorStop(job_.report.table, StopKind::kDrawingError, promptId, detail);
  }

  const collect::CollectJob& job_;
  Circuit& model_;
  const ShapeKinds& kinds_;
  const bool checking_;
  const host::RecordCells cells_;
  // Label text -> number of Nodes carrying it so far, and in the whole list; kept only
  // while error checking is on.
  std::unordered_map<std::string, std::int32_t> labelUses_;
  std::unordered_map<std::string, std::int32_t> labelCount_;
  std::unordered_set<std::string> askedLabels_;
  // How many draw.io labels each rule read.
  std::map<std::string, std::int32_t> labelRules_;
  // The number of ShapeList's shapes; labelsCounted_ once the labels of all are counted.
  std::int32_t count_ = 0;
  bool labelsCounted_ = false;
  // Designation -> the position of its element in components.
  collect::TextIndex designations_;
  // The 0-based place in ShapeList of the shape being collected, and of every element and
  // wire collected, for the end pass.
  std::size_t slot_ = 0;
  std::vector<std::uint32_t> elementSlots_;
  std::vector<std::uint32_t> wireSlots_;
  std::size_t elementsBefore_ = 0;
  std::size_t wiresBefore_ = 0;
};

}  // namespace

StageOutcome CollectShapes(const RunState& shapes, ErrorChecking checking, Circuit& model,
                           const Reporter& report) {
  return Collector({shapes, checking, model, report}).Run();
}

bool SplitComponentText(const std::string& name, std::string& text, std::string& designation,
                        std::string& value) {
  // Line breaks and tabs are blanks too: "R1" and "10k" on two lines are two words.
  text = TrimBlanks(text);
  return SplitTrimmedText(name, text, designation, value);
}

}  // namespace tw
