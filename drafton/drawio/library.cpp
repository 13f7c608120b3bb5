#include "drafton/drawio/library.h"

#include <array>
#include <charconv>
#include <unordered_map>

#include "devices/device_table.h"
#include "drafton/drawio/stencil_devices.h"
#include "run/string_table.h"

namespace drafton::drawio {

// One header line, then a row for each stencil with tab-separated columns, of which LoadStencils
// reads 0, 2, 3, 4 and 6. Without extern a const at namespace scope would be local to this source.
extern const std::string_view kElectricalShapesTsv;

namespace {

constexpr std::string_view kPrefix = "mxgraph.electrical.";
// Junction dots and terminal circles are small (drawn up to 20 x 20); larger ellipses are
// drawings, unless they are meters.
constexpr double kMaxDotSize = 20;
// draw.io's palette draws meters and motors as unfilled circles lettered "A", "V" or "M".
constexpr double kMinMeterSize = 20;

// The whole text has to be a number once outer blanks are gone: "0.5" is read, "0.5px" and an
// empty text give the fallback.
double ParseNumber(std::string_view text, double fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : fallback;
}

// Empty parts are kept, so column numbers stay right: "a,,b" gives three parts and an empty text
// gives one. The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// "in=(0,0.5) out=(1,0.5)" or "(0,0.5) (1,0.5)".
std::vector<std::pair<std::string, PinPoint>> ParsePoints(std::string_view text) {
  std::vector<std::pair<std::string, PinPoint>> points;
  if (text.starts_with("(from")) return points;
  for (std::string_view item : Split(text, ' ')) {
    const std::size_t open = item.find('(');
    const std::size_t close = item.rfind(')');
    // This also passes over the empty items that double blanks leave.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
    std::string name(item.substr(0, open));
    // "in=(0,0.5)" is named "in"; a bare "(0,0.5)" gets an empty name and can only be used by its
    // place in the list.
    if (!name.empty() && name.back() == '=') name.pop_back();
    const auto xy = Split(item.substr(open + 1, close - open - 1), ',');
    if (xy.size() != 2) continue;
    points.push_back({name, {ParseNumber(xy[0], 0), ParseNumber(xy[1], 0), 0, 0}});
  }
  return points;
}

using StencilMap = std::unordered_map<std::string, Stencil>;

StencilMap LoadStencils() {
  StencilMap stencils;
  bool header = true;
  for (std::string_view line : Split(kElectricalShapesTsv, '\n')) {
    if (header || line.empty()) {
      header = false;
      continue;
    }
    const auto columns = Split(line, '\t');
    // Column 6 is read below, so a shorter row is left out.
    if (columns.size() < 7) continue;
    Stencil stencil;
    stencil.width = ParseNumber(columns[2], 0);
    stencil.height = ParseNumber(columns[3], 0);
    stencil.fixedAspect = columns[4] == "fixed";
    stencil.points = ParsePoints(columns[6]);
    // Keys are in lower case, as FindStencil expects its argument to be. When a name comes twice,
    // emplace keeps the first row.
    stencils.emplace(Lower(columns[0]), std::move(stencil));
  }
  return stencils;
}

const PinPoint* Named(const Stencil& stencil, std::string_view name) {
  for (const auto& [pointName, point] : stencil.points) {
    if (pointName == name) return &point;
  }
  return nullptr;
}

// The named points in this order; the stencil's order when a name is missing.
std::vector<PinPoint> Pick(const std::vector<PinPoint>& all, const Stencil* stencil,
                           std::initializer_list<std::string_view> names) {
  // All names or none: a partial pick would move the later terminals up by one. Without a stencil
  // there are no names to go by, and the list keeps its order.
  if (stencil) {
    std::vector<PinPoint> picked;
    for (const auto name : names) {
      if (const PinPoint* point = Named(*stencil, name)) picked.push_back(*point);
    }
    if (picked.size() == names.size()) return picked;
  }
  return all;
}

// The top-most and bottom-most points: a source's + and - terminals.
std::vector<PinPoint> TopAndBottom(const std::vector<PinPoint>& all) {
  // With y growing downwards, the four points (0.5,0), (1,0.5), (0.5,1), (0,0.5) give (0.5,0) and
  // then (0.5,1). Among points at the same height the first one wins.
  if (all.size() < 2) return all;
  const PinPoint* top = &all.front();
  const PinPoint* bottom = &all.front();
  for (const auto& point : all) {
    if (point.y < top->y) top = &point;
    if (point.y > bottom->y) bottom = &point;
  }
  return {*top, *bottom};
}

// "pnp_transistor_1" gives "Pnp transistor".
std::string KindFromName(std::string_view name) {
  std::string kind(name);
  while (!kind.empty() && ((kind.back() >= '0' && kind.back() <= '9') || kind.back() == '_'))
    kind.pop_back();
  // The digits of a version are gone by now, so "switch_v2" arrives as "switch_v" and leaves as
  // "switch".
  if (kind.ends_with("_v")) kind.resize(kind.size() - 2);
  for (char& c : kind) {
    if (c == '_' || c == ',') c = ' ';
  }
  std::string squeezed;
  for (char c : kind) {
    // Drops leading blanks and joins runs of them: the ",_" in a name became two blanks above.
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  if (squeezed.empty()) squeezed = "Part";
  if (squeezed[0] >= 'a' && squeezed[0] <= 'z') squeezed[0] = static_cast<char>(squeezed[0] - 32);
  return squeezed;
}

bool IsWhiteOrNone(std::string_view colour) {
  const std::string c = Lower(colour);
  return c == "none" || c == "#ffffff" || c == "#fff" || c == "white" || c == "default";
}

}  // namespace

// The map is built once, on the first call, and not changed afterwards, so the pointers handed out
// stay valid. The name is compared exactly as given.
const Stencil* FindStencil(std::string_view shapeName) {
  static const StencilMap stencils = LoadStencils();
  const auto it = stencils.find(std::string(shapeName));
  return it == stencils.end() ? nullptr : &it->second;
}

// No "points" key gives nothing, while "points=[]" gives an empty list. The difference counts in
// ElectricalPart, where even an empty list replaces the stencil's points.
std::optional<std::vector<PinPoint>> StylePoints(const Style& style) {
  const auto text = style.Get("points");
  if (!text) return std::nullopt;
  std::vector<PinPoint> points;
  std::string_view rest = *text;
  // [[x,y,perimeter,dx,dy],[...]]
  while (true) {
    // Starting at 1 skips the outer bracket in the first round and, in later rounds, the ']' that
    // the previous point left in front.
    const std::size_t open = rest.find('[', 1);
    if (open == std::string_view::npos) break;
    const std::size_t close = rest.find(']', open);
    if (close == std::string_view::npos) break;
    const auto values = Split(rest.substr(open + 1, close - open - 1), ',');
    if (values.size() >= 2) {
      PinPoint point{ParseNumber(values[0], 0), ParseNumber(values[1], 0), 0, 0};
      // The third value, the perimeter flag, is not used. "[0.5,0,1,3,-2]" gives x 0.5, y 0, dx 3
      // and dy -2; with fewer than five values the offsets stay 0.
      if (values.size() >= 5) {
        point.dx = ParseNumber(values[3], 0);
        point.dy = ParseNumber(values[4], 0);
      }
      points.push_back(point);
    }
    rest.remove_prefix(close);
  }
  return points;
}

// Has to agree with ElectricalPart, where only the ellipse test looks at width and height. The
// page reader keeps one part for all cells of a style when this is false, so another test on size
// there needs its shape added here.
bool PartDependsOnSize(const Style& style) { return style.ShapeName() == "ellipse"; }

namespace {

// The small circles and draw.io's waypoints that stand for junctions and terminals.
std::optional<Part> DotPart(const Style& style, double width, double height,
                            const tw::StringTable& texts) {
  using namespace tw::text_id;
  const std::string& shape = style.ShapeName();
  if (shape == "waypoint") return Part{texts.Get(kJunction), Role::kJunction, {{0.5, 0.5}}};
  if (shape == "ellipse" && width <= kMaxDotSize && height <= kMaxDotSize && width > 0 &&
      height > 0) {
    const bool filled = !IsWhiteOrNone(style.GetOr("fillColor", "#ffffff"));
    return Part{texts.Get(filled ? kJunction : kTerminal),
                filled ? Role::kJunction : Role::kTerminal,
                {{0.5, 0.5}}};
  }
  return std::nullopt;
}

// An unfilled circle whose whole label is "A", "V" or "M": an ammeter, a voltmeter or a
// motor, with the points draw.io glues to on an ellipse's outline.
std::optional<Part> MeterPart(const Style& style, double width, double height,
                              std::string_view label) {
  if (style.ShapeName() != "ellipse" || width <= kMinMeterSize || height <= kMinMeterSize ||
      !IsWhiteOrNone(style.GetOr("fillColor", "#ffffff")))
    return std::nullopt;
  while (!label.empty() && (label.front() == ' ' || label.front() == '\n')) label.remove_prefix(1);
  while (!label.empty() && (label.back() == ' ' || label.back() == '\n')) label.remove_suffix(1);
  struct Meter {
    std::string_view letter, kind, device;
  };
  static constexpr std::array<Meter, 3> kMeters = {Meter{"A", "Ammeter", "ammeter"},
                                                   Meter{"V", "Voltmeter", "voltmeter"},
                                                   Meter{"M", "Motor", "motor circle"}};
  for (const Meter& meter : kMeters) {
    if (label != meter.letter) continue;
    constexpr double kNear = 0.145, kFar = 0.855;  // the diagonals on the outline
    return Part{std::string(meter.kind),
                Role::kElement,
                {{0.5, 0},
                 {0.5, 1},
                 {0, 0.5},
                 {1, 0.5},
                 {kNear, kNear},
                 {kNear, kFar},
                 {kFar, kNear},
                 {kFar, kFar}},
                meter.device,
                true};
  }
  return std::nullopt;
}

// The stencil's pins, or the style's own `points`, or the pins draw.io draws for a few
// stencils that list none.
std::vector<PinPoint> PartPoints(const Style& style, std::string_view name, const Stencil* stencil,
                                 bool& overridden) {
  std::vector<PinPoint> all;
  if (stencil)
    for (const auto& [pointName, point] : stencil->points) all.push_back(point);
  const auto own = StylePoints(style);
  overridden = own.has_value();
  if (own) all = *own;
  if (name == "signal_sources.source" && !overridden)
    all = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
  if (name == "miscellaneous.batterystack" && all.empty()) all = {{0, 0.5}, {1, 0.5}};
  if (name == "signal_sources.dc_source_3_v2" && all.empty()) all = {{0.5, 0}, {0.5, 1}};
  return all;
}

// draw.io's one source shape is told apart by its signal and source types.
std::string_view SignalSourceDevice(const Style& style) {
  if (Lower(style.GetOr("elSourceType", "")) == "dependent") return "dependent source";
  const std::string type = Lower(style.GetOr("elSignalType", ""));
  if (type == "ac") return "ac source";
  if (type == "square") return "square source";
  if (type == "triangular" || type == "triangle") return "triangle source";
  if (type == "noise") return "noise source";
  return "voltage source";  // dc1, dc2, dc3, ideal, none
}

// What the stencil `name` (without the prefix) is, and its pins in the order the run wants.
// `named`, when the pins are the stencil's own, lets them be picked by their names.
void ClassifyStencil(Part& part, std::string_view name, const std::vector<PinPoint>& all,
                     const Stencil* named, const Style& style, const tw::StringTable& texts) {
  using namespace tw::text_id;
  const std::string_view group = name.substr(0, name.find('.'));
  const std::string_view leaf = name.substr(name.find('.') + 1);
  const auto ground = [&](int id) {
    part.kind = texts.Get(id);
    part.role = Role::kGround;
    part.pins = all;
  };
  if (leaf == "potentiometer_1" || leaf == "potentiometer_2" || leaf == "trimmer_pot_1" ||
      leaf == "trimmer_pot_2" || leaf == "resistor,_adjustable_contact" ||
      leaf == "variable_resistor_1") {
    part.kind = texts.Get(kResistor);
    part.pins = Pick(all, named, {"in", leaf == "variable_resistor_1" ? "pot" : "control", "out"});
  } else if ((group == "resistors" && leaf.find("resistor") != std::string_view::npos) ||
             leaf.starts_with("photo_resistor") || leaf == "fusable_resistor") {
    part.kind = texts.Get(kResistor);
    part.pins = all;
  } else if (group == "capacitors") {
    part.kind = texts.Get(kCapacitor);
    part.pins = all;
  } else if (name == "miscellaneous.monocell_battery" ||
             name == "miscellaneous.multicell_battery") {
    part.kind = texts.Get(kBattery);
    part.pins = Pick(all, named, {"out", "in"});
  } else if (name == "miscellaneous.batterystack") {
    part.kind = texts.Get(kBattery);
    part.pins = all.size() == 2 ? std::vector<PinPoint>{all[1], all[0]} : all;
  } else if (name == "signal_sources.source") {
    const std::string_view device = SignalSourceDevice(style);
    part.kind = device == "voltage source" ? texts.Get(kDcSource)
                : device == "ac source"    ? texts.Get(kAcSource)
                                           : "Source";
    part.pins = TopAndBottom(all);
  } else if (leaf.starts_with("dc_source_") || leaf == "ac_source") {
    part.kind = texts.Get(leaf == "ac_source" ? kAcSource : kDcSource);
    part.pins = named ? Pick(all, named, {"N", "S"}) : TopAndBottom(all);
  } else if (leaf == "current_source") {
    part.kind = "Current source";
    part.pins = Pick(all, named, {"N", "S"});
  } else if (leaf == "signal_ground") {
    ground(kFirstGround + 3);  // "Ground"
  } else if (leaf == "protective_earth" || name == "radio.earth") {
    ground(kLastGround);  // "Earth"
  } else if (leaf == "chassis") {
    ground(kFirstGround);  // "Chassis"
  } else if (leaf == "equipotential") {
    ground(kFirstGround + 2);  // "Equi- potentiality"
  } else {
    const bool transformer = leaf.find("transformer") != std::string_view::npos;
    part.kind = group == "inductors" && !transformer ? "Inductor"
                : group == "diodes"                  ? "Diode"
                : group == "transistors"             ? "Transistor"
                                                     : KindFromName(leaf);
    part.pins = all;
    // A name the run would take for a kind of its own would change what the part is.
    for (int id : {kCircuitTerminal, kConnection, kJunction, kTerminal, kFirstGround,
                   kFirstGround + 1, kFirstGround + 2, kFirstGround + 3, kLastGround, kCapacitor,
                   kResistor, kBattery, kDcSource, kAcSource}) {
      if (part.kind.starts_with(texts.Get(id))) part.kind = "Part " + part.kind;
    }
  }
}

}  // namespace

std::optional<Part> ElectricalPart(const Style& style, double width, double height,
                                   std::string_view label, const tw::StringTable& texts) {
  if (auto dot = DotPart(style, width, height, texts)) return dot;
  if (auto meter = MeterPart(style, width, height, label)) return meter;
  const std::string& shape = style.ShapeName();
  if (!shape.starts_with(kPrefix)) return std::nullopt;
  const std::string_view name = std::string_view(shape).substr(kPrefix.size());
  const Stencil* stencil = FindStencil(shape);

  Part part;
  if (stencil) {
    part.stencilWidth = stencil->width;
    part.stencilHeight = stencil->height;
    part.fixedAspect = stencil->fixedAspect;
  }
  bool overridden = false;
  const std::vector<PinPoint> all = PartPoints(style, name, stencil, overridden);
  ClassifyStencil(part, name, all, overridden ? nullptr : stencil, style, texts);
  if (part.role == Role::kElement) {
    // The pins in the device's terminal order, where the stencil names them.
    const StencilDevice device = DeviceOfStencil(Lower(name));
    part.device = name == "signal_sources.source" ? SignalSourceDevice(style) : device.device;
    const tw::devices::Device* entry = tw::devices::DeviceOf(tw::devices::IdOf(part.device));
    part.gluedPointsOnly = entry != nullptr && entry->gluedPointsOnly;
    if (!device.points.empty() && !overridden && stencil) {
      std::vector<PinPoint> picked;
      for (const std::string_view point : device.points)
        if (const PinPoint* found = Named(*stencil, point)) picked.push_back(*found);
      if (picked.size() == device.points.size()) part.pins = std::move(picked);
    }
  }
  return part;
}

}  // namespace drafton::drawio
