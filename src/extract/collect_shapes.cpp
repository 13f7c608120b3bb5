#include "extract/collect_shapes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "devices/device_table.h"
#include "extract/collect_checks.h"
#include "extract/collect_end_pass.h"
#include "extract/collect_job.h"
#include "extract/collect_number.h"
#include "extract/collect_points.h"
#include "extract/collect_progress.h"
#include "extract/text_index.h"
#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"
#include "run/shape_kinds.h"

namespace tw {
namespace {

// Kept as strings: the host takes names as strings, and these are too long to build
// without an allocation at every ask.
const std::string kSliderCell = "Prop.Slider_Position.Value";
const std::string kDcOffsetCell = "Prop.DC_offset.Value";
const std::string kAcRippleCell = "Prop.AC_Ripple.Value";
const std::string kDeviceCell(devices::kDeviceCell);
const std::string kModelCell = "Prop.model.Value";

// The host's answer, which must be there; kept by value so that it outlives its use.
template <typename T>
std::shared_ptr<T> Need(std::shared_ptr<T> answer, const char* what) {
  if (!answer) throw host::HostError(what);
  return answer;
}

// Names are unique on a page, so a key that is taken means the host broke that promise.
template <typename Record>
Record& AddUnique(KeyedCollection<Record>& collection, const std::string& name, Place place,
                  Record&& record) {
  Record* added = collection.TryAdd(name, place, std::move(record));
  if (added == nullptr) throw host::HostError("another shape of the list has the same name");
  return *added;
}

// The shape glued at a connection, with its name and place.
struct GluedShape {
  std::string name;
  Place place;
};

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
bool SplitTrimmedText(const std::string& name, std::string_view text, std::string& designation,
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
  return FindBlank(value) == std::string::npos;
}

class Collector {
 public:
  explicit Collector(const collect::CollectJob& job)
      : job_(job),
        model_(job.model),
        kinds_(job.report.table.Kinds()),
        checking_(IsOn(job.checkErrors)) {}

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
      counted_.reserve(room);
    }
    elementsBefore_ = model_.components.Count();
    wiresBefore_ = model_.nodes.Count();
    count_ = n;
    for (std::int32_t k = 1; k <= n; ++k) {
      collect::ShowProgress(job_.report, mainShare * k, static_cast<double>(k) / n * mainPercent);
      collect::Yield(job_.report);
      std::optional<std::string> name;  // the failure message names the shape once it is known
      try {
        const auto slot = static_cast<std::size_t>(k - 1);
        // Under error checking every shape is kept for the end pass (counting labels may
        // have fetched it already). Its name and text are asked again rather than kept: both
        // hosts answer them from the shape's record.
        std::shared_ptr<host::Shape> fetched;
        if (slot >= counted_.size()) {
          fetched = Need(job_.state.shapeList->Item(k), "the list has no shape at this place");
          if (checking_) counted_.push_back(std::move(fetched));
        }
        // A kept shape is used through the kept handle, without a count of its own.
        const host::Shape& current = fetched ? *fetched : *counted_[slot];
        name = current.Name();
        const std::string text = current.Text();
        slot_ = slot;
        const auto outcome = CollectOne(current, *name, current.PlaceOf(), text);
        if (const auto* stop = std::get_if<RunStop>(&outcome)) return *stop;
        if (std::get<Outcome>(outcome) == Outcome::kUnused && job_.state.shapeListIsGroup)
          unused.push_back({k, fetched ? fetched : counted_[slot]});
      } catch (const std::exception& error) {
        const std::string where = name ? collect::ShapeLabel(*name) : ListPlace(k);
        return HostFailure(job_.report.table, where + ": " + error.what());
      }
    }
    if (checking_) return collect::RunEndPass(job_, unused, TakeCollectedShapes());
    return std::nullopt;
  }

 private:
  // Counts the labels of the whole list's shapes that will become Nodes (wires and shorts),
  // so that a repeated label's one question can say how many carry it. Done once, when the
  // first label repeats: most drawings repeat none and are walked once. The shapes fetched
  // here are kept for the main loop and the end pass, which then need not fetch them again.
  StageOutcome CountLabels() {
    for (std::int32_t k = 1; k <= count_; ++k) {
      std::optional<std::string> name;
      try {
        const auto slot = static_cast<std::size_t>(k - 1);
        if (slot >= counted_.size())
          counted_.push_back(
              Need(job_.state.shapeList->Item(k), "the list has no shape at this place"));
        const host::Shape& current = *counted_[slot];
        name = current.Name();
        const std::string text = current.Text();
        if (!text.empty() && BecomesNode(current, *name)) ++labelCount_[text];
      } catch (const std::exception& error) {
        const std::string where = name ? collect::ShapeLabel(*name) : ListPlace(k);
        return HostFailure(job_.report.table, where + ": " + error.what());
      }
    }
    return std::nullopt;
  }

  bool BecomesNode(const host::Shape& shape, const std::string& name) const {
    if (shape.ConnectsCount() > 0) return true;
    const auto incoming = Need(shape.FromConnects(), "no incoming connections list");
    return incoming->Count() > 0 && IsShort(shape, name);
  }

  std::string ListPlace(std::int32_t k) const {
    return "shape " + std::to_string(k) +
           (job_.state.shapeListIsGroup ? " of the selected group" : " of the selection");
  }

  // A shape's part in the circuit, or what stopped the run.
  using ShapeOutcome = std::variant<Outcome, RunStop>;

  ShapeOutcome CollectOne(const host::Shape& shape, const std::string& name, Place place,
                          const std::string& text) {
    const bool wire = shape.ConnectsCount() > 0;
    if (wire) {
      if (auto stop = collect::CheckShapeText(job_.report.table, name, text)) return *stop;
      if (checking_) {
        if (auto stop = WarnOfLabelUses(text)) return *stop;
      }
      AddNode(name, place, text);
    }
    const auto incomingList = Need(shape.FromConnects(), "no incoming connections list");
    const host::ConnectList& incoming = *incomingList;
    const std::int32_t m = incoming.Count();
    if (m <= 0) return wire ? Outcome::kCollected : Outcome::kUnused;
    if (!wire) {
      if (auto stop = collect::CheckShapeText(job_.report.table, name, text)) return *stop;
    }

    if (IsShort(shape, name)) {
      ShortCircuit junction;
      junction.shapeName = name;
      junction.shapePlace = place;
      junction.gluedShapes.reserve(static_cast<std::size_t>(m));
      junction.gluedPlaces.reserve(static_cast<std::size_t>(m));
      for (std::int32_t i = 1; i <= m; ++i) {
        GluedShape glued = GluedShapeOf(*Need(incoming.Item(i), "no connection at this place"));
        junction.AddGlued(std::move(glued.name), glued.place);
      }
      AddUnique(model_.shortCircuits, name, place, std::move(junction));
      if (!wire) AddNode(name, place, text);
      return Outcome::kCollected;
    }
    return CollectElement(shape, name, place, text, incoming, m);
  }

  ShapeOutcome CollectElement(const host::Shape& shape, const std::string& name, Place place,
                              const std::string& text, const host::ConnectList& incoming,
                              std::int32_t m) {
    Component element;
    element.shapeText = text;
    element.shapeName = name;
    const std::string_view trimmed = TrimmedBlanks(text);
    if (!SplitTrimmedText(name, trimmed, element.shapeDesignation, element.shapeValue))
      return StopWithError(text_id::kTooManySpaces, VisibleText(trimmed));
    // The table is far larger than the caches; its slot arrives while the pins are asked.
    designations_.Prefetch(element.shapeDesignation);
    const bool hasSlider = ApplySourceRule(shape, element);
    ReadDevice(shape, element);
    element.pins.reserve(static_cast<std::size_t>(m));
    for (std::int32_t i = 1; i <= m; ++i) {
      const auto connection = Need(incoming.Item(i), "no connection at this place");
      GluedShape glued = GluedShapeOf(*connection);
      const std::string point = Need(connection->ToCell(), "a connection without a cell")->Name();
      element.pins.push_back({std::move(glued.name), model_.points.Intern(point), glued.place});
    }
    if (checking_) element.neededPoints = collect::NeededPoints(kinds_, shape, name, hasSlider);
    const std::string& designation = element.shapeDesignation;
    const auto designationOf = [this](std::uint32_t position) -> const std::string& {
      return model_.components.At(position).shapeDesignation;
    };
    if (const auto earlier = designations_.Find(designation, designationOf);
        earlier != collect::TextIndex::kAbsent)
      return StopWithError(text_id::kDuplicateDesignation,
                           VisibleText(designation) + "\n" +
                               ShapeDetail(model_.components.At(earlier).shapeName) + "\n" +
                               ShapeDetail(name));
    const auto position = static_cast<std::uint32_t>(model_.components.Count());
    const Component& added = AddUnique(model_.components, name, place, std::move(element));
    designations_.Add(added.shapeDesignation, position);
    if (checking_) elementSlots_.push_back(static_cast<std::uint32_t>(slot_));
    return Outcome::kCollected;
  }

  // Asks once per repeated label, at the first wire that repeats it. The stop on Cancel, or
  // when counting the labels failed.
  StageOutcome WarnOfLabelUses(const std::string& text) {
    if (text.empty() || !labelUses_.contains(text) || !askedLabels_.insert(text).second)
      return std::nullopt;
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

  void AddNode(const std::string& name, Place place, const std::string& text) {
    AddUnique(model_.nodes, name, place, Node{name, text});
    if (checking_) {
      wireSlots_.push_back(static_cast<std::uint32_t>(slot_));
      if (!text.empty()) ++labelUses_[text];
    }
  }

  // The shapes the end pass deselects, in the order of the records it walks; nothing when
  // the model held records before this collection.
  collect::CollectedShapes TakeCollectedShapes() {
    collect::CollectedShapes shapes;
    if (elementsBefore_ != 0 || wiresBefore_ != 0) return shapes;
    shapes.known = true;
    shapes.list = &counted_;
    shapes.elements = std::move(elementSlots_);
    shapes.wires = std::move(wireSlots_);
    return shapes;
  }

  // Both host answers are asked, whatever the name says.
  bool IsShort(const host::Shape& shape, const std::string& name) const {
    const bool oneD = shape.OneD();
    const bool junctionCell = shape.CellExists(kinds_.JunctionCell(), 0);
    return kinds_.IsShort(name, oneD, junctionCell);
  }

  // The device the shape names, the model its Edit Data gives where the label names none,
  // and how many connection points it has.
  static void ReadDevice(const host::Shape& shape, Component& element) {
    if (shape.CellExists(kDeviceCell, 0)) {
      element.device = devices::IdOf(Need(shape.Cells(kDeviceCell), "no cell")->ResultStr(""));
      const devices::Device* device = devices::DeviceOf(element.device);
      if (element.shapeValue.empty() && shape.CellExists(kModelCell, 0))
        element.shapeValue = Need(shape.Cells(kModelCell), "no cell")->ResultStr("");
      if (element.shapeValue.empty() && device && device->form == devices::RecordForm::kSubcircuit)
        element.shapeValue = KindWord(element.shapeName);
      // Rails of one name are one net, not parts named twice: the label is read later.
      if (device && device->form == devices::RecordForm::kRail)
        element.shapeDesignation = element.shapeName;
    }
    std::int32_t count = 0;
    while (shape.CellExists("Connections.X" + std::to_string(count + 1), 0)) ++count;
    element.pointCount = count;
  }

  // True when the shape has the slider cell.
  static bool ApplySourceRule(const host::Shape& shape, Component& element) {
    std::string& value = element.shapeValue;
    const auto appended = value.size();
    const bool hasSlider = shape.CellExists(kSliderCell, 0);
    if (hasSlider) {
      value += "SP" +
               collect::FormatGeneralNumber(Need(shape.Cells(kSliderCell), "no cell")->Result(""));
    } else if (shape.CellExists(kDcOffsetCell, 0)) {
      value += "DC" + Need(shape.Cells(kDcOffsetCell), "no cell")->ResultStr("");
    } else if (shape.CellExists(kAcRippleCell, 0)) {
      value += "AC" + Need(shape.Cells(kAcRippleCell), "no cell")->ResultStr("");
    }
    if (value.size() > appended) element.markerAt = appended;
    return hasSlider;
  }

  static GluedShape GluedShapeOf(const host::Connection& connection) {
    const auto glued = Need(connection.FromSheet(), "a connection without a glued shape");
    return {glued->Name(), glued->PlaceOf()};
  }

  RunStop StopWithError(int promptId, const std::string& detail) const {
    return ErrorStop(job_.report.table, StopKind::kDrawingError, promptId, detail);
  }

  const collect::CollectJob& job_;
  Circuit& model_;
  const ShapeKinds& kinds_;
  const bool checking_;
  // Label text -> number of Nodes carrying it so far, and in the whole list; kept only
  // while error checking is on.
  std::unordered_map<std::string, std::int32_t> labelUses_;
  std::unordered_map<std::string, std::int32_t> labelCount_;
  std::unordered_set<std::string> askedLabels_;
  // shapeList's shapes from the first on, kept under error checking; labelsCounted_ once
  // the labels of all count_ of them are counted.
  std::vector<std::shared_ptr<host::Shape>> counted_;
  std::int32_t count_ = 0;
  bool labelsCounted_ = false;
  // Designation -> the position of its element in components.
  collect::TextIndex designations_;
  // The slot in counted_ of the shape being collected, and of every element and wire
  // collected, for the end pass.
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
