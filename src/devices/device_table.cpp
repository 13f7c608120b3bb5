#include "devices/device_table.h"

#include <algorithm>

namespace tw::devices {
namespace {

using enum RecordForm;

// Stand-in values: a closed contact 1 mΩ, an open one 1 GΩ, the rest a typical small part's.
const std::vector<Device>& Table() {
  static const std::vector<Device> table = {
      {"resistor", "R", {"+", "-"}, "", kPlain, ""},
      {"potentiometer", "R", {"end1", "wiper", "end2"}, "", kPotentiometer, ""},
      {"capacitor", "C", {"+", "-"}, "", kPlain, ""},
      {"inductor", "L", {"+", "-"}, "", kPlain, ""},
      {"battery", "V", {"+", "-"}, "", kSource, ""},
      {"voltage source", "V", {"+", "-"}, "", kSource, ""},
      {"current source", "I", {"+", "-"}, "", kPlain, ""},
      {"ac source", "V", {"+", "-"}, "", kWaveform, ""},
      {"square source", "V", {"+", "-"}, "", kWaveform, ""},
      {"triangle source", "V", {"+", "-"}, "", kWaveform, ""},
      {"noise source",
       "",
       {"+", "-"},
       "",
       kRefused,
       "a noise source has no waveform a netlist can give"},
      {"dependent source",
       "",
       {"+", "-"},
       "",
       kRefused,
       "a dependent source's drawing does not say what controls it"},
      {"diode", "D", {"anode", "cathode"}, "D", kModel, ""},
      {"led", "D", {"anode", "cathode"}, "LED", kModel, ""},
      {"zener", "D", {"anode", "cathode"}, "ZENER", kModel, ""},
      {"schottky", "D", {"anode", "cathode"}, "SCHOTTKY", kModel, ""},
      {"npn", "Q", {"collector", "base", "emitter"}, "NPN", kModel, ""},
      {"pnp", "Q", {"collector", "base", "emitter"}, "PNP", kModel, ""},
      {"nmos", "M", {"drain", "gate", "source", "bulk"}, "NMOS", kModel, ""},
      {"pmos", "M", {"drain", "gate", "source", "bulk"}, "PMOS", kModel, ""},
      {"nmos3", "M", {"drain", "gate", "source"}, "NMOS", kBulkOnSource, ""},
      {"pmos3", "M", {"drain", "gate", "source"}, "PMOS", kBulkOnSource, ""},
      {"njf", "J", {"drain", "gate", "source"}, "NJF", kModel, ""},
      {"pjf", "J", {"drain", "gate", "source"}, "PJF", kModel, ""},
      {"lamp",
       "R",
       {"+", "-"},
       "100",
       kStandIn,
       "a lamp as its hot resistance, 100 Ohm unless labelled"},
      {"fuse", "R", {"+", "-"}, "10m", kStandIn, "an intact fuse as 10 mOhm"},
      {"switch", "R", {"+", "-"}, "1m", kStandIn, "a closed switch as 1 mOhm"},
      {"open switch", "R", {"+", "-"}, "1G", kStandIn, "an open switch as 1 GOhm"},
      {"relay coil", "R", {"+", "-"}, "500", kStandIn, "a relay coil as its winding's 500 Ohm"},
      {"buzzer", "R", {"+", "-"}, "100", kStandIn, "a buzzer as 100 Ohm"},
      {"motor", "R", {"+", "-"}, "10", kStandIn, "a motor at stall as 10 Ohm"},
      {"ammeter", "V", {"+", "-"}, "DC 0", kPlain, "", true},
      {"voltmeter", "VM", {"+", "-"}, "", kReading, "", true},
      {"motor circle", "R", {"+", "-"}, "10", kStandIn, "a motor at stall as 10 Ohm", true},
      {"rail", "V", {"+"}, "", kRail, ""},
      {"transformer",
       "L",
       {"primary1", "primary2", "secondary1", "secondary2"},
       "1:1",
       kTransformer,
       "coupled inductors, primary 10 mH, coupling 0.999, secondary for the turns ratio"},
      {"opamp", "X", {"in+", "in-", "out"}, "TW_OPAMP", kIdealOpAmp, ""},
      {"opamp supplied",
       "X",
       {"in+", "in-", "out", "V+", "V-"},
       "TW_OPAMP_SUPPLY",
       kIdealOpAmp,
       ""},
      {"opamp differential",
       "X",
       {"in+", "in-", "out", "V+", "V-", "out+", "out-"},
       "TW_OPAMP_DIFF",
       kIdealOpAmp,
       ""},
      {"subcircuit", "X", {}, "", kSubcircuit, ""},
      {"not an element", "", {}, "", kNoElement, ""},
  };
  return table;
}

}  // namespace

std::span<const Device> AllDevices() { return Table(); }

const Device* DeviceOf(DeviceId id) {
  if (id == kNoDevice || id > Table().size()) return nullptr;
  return &Table()[id - 1];
}

DeviceId IdOf(std::string_view name) {
  const auto& table = Table();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<DeviceId>(i + 1);
  return kNoDevice;
}

std::vector<std::string_view> GenericModels() {
  std::vector<std::string_view> models;
  for (const Device& device : Table()) {
    if (device.form != kModel && device.form != kBulkOnSource) continue;
    if (std::find(models.begin(), models.end(), device.fallback) == models.end())
      models.push_back(device.fallback);
  }
  return models;
}

namespace {

std::string_view FormWords(RecordForm form) {
  switch (form) {
    case kPlain:
      return "plain";
    case kPotentiometer:
      return "split into `RT_` and `RB_` halves";
    case kSource:
      return "source value (`DC`, `AC`)";
    case kModel:
      return "model: the label's word or the `model` property, else this";
    case kBulkOnSource:
      return "model; the source node again as the bulk";
    case kStandIn:
      return "stand-in resistor under a comment line";
    case kSubcircuit:
      return "subcircuit call, named by the part's kind";
    case kNoElement:
      return "no record";
    case kWaveform:
      return "`AC A SIN(0 A f)` (ac) or a `PULSE` between -A and A of period 1/f (square, "
             "triangle) from the label's amplitude and frequency (\"5V 1kHz\"); an ac source "
             "without a frequency `AC <value>`";
    case kRefused:
      return "refused: the run stops";
    case kTransformer:
      return "`L_<d>_P`, `L_<d>_S` and `K_<d> ... 0.999`; the label's value is the turns ratio "
             "(\"1:2\", primary:secondary), the secondary `10m` x the ratio squared";
    case kIdealOpAmp:
      return "a call of the ideal op-amp subcircuit, written into the netlist when used; a "
             "label's word names a subcircuit of the user's instead";
    case kReading:
      return "no element; a comment line `* voltmeter VM_<designation> <+> <->` names the nodes "
             "whose difference the simulation reports";
    case kRail:
      return "names its net by its label; a voltage there gives `V_<name> <net> 0 DC <volts>`, "
             "once per name";
  }
  return "";
}

}  // namespace

std::string MarkdownTable() {
  std::string out = "| Device | Letter | Terminals in SPICE order | Without a value | Record |\n";
  out += "|---|---|---|---|---|\n";
  for (const Device& device : Table()) {
    std::string roles;
    for (const std::string_view role : device.roles) {
      if (!roles.empty()) roles += ", ";
      roles += role;
    }
    if (device.roles.empty()) roles = device.form == kSubcircuit ? "the stencil's" : "-";
    if (device.gluedPointsOnly) roles += " (the two glued points)";
    out += "| " + std::string(device.name) + " | " +
           (device.letter.empty() ? std::string("-") : std::string(device.letter)) + " | " + roles +
           " | " +
           (device.fallback.empty() ? std::string("-") : "`" + std::string(device.fallback) + "`") +
           " | " + std::string(FormWords(device.form));
    if (!device.standsFor.empty()) out += ": " + std::string(device.standsFor);
    out += " |\n";
  }
  return out;
}

}  // namespace tw::devices
