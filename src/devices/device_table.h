#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What each kind of part is to a simulator: its SPICE element letter, its terminals in
// the order the element's record lists them, its default value or generic model, and how
// its record is written. Both the draw.io reader (which names a part's kind and orders its
// pins by these roles) and the netlist writer read this one table.
namespace tw::devices {

enum class RecordForm : std::uint8_t {
  kPlain,          // letter, nodes, value
  kPotentiometer,  // split into RT_ and RB_ halves
  kSource,         // the source value rules (DC, AC)
  kModel,          // nodes then a model name: the label's, else the generic one
  kBulkOnSource,   // a MOSFET without a bulk pin: the source node again as the bulk
  kStandIn,        // a resistor for a part SPICE has no element for, under a comment line
  kSubcircuit,     // an X call, the kind as the subcircuit's name
  kNoElement,      // drawn, but not a circuit element: no record
  kRail,           // a supply rail: names its net; a voltage in its label a source to ground
  kReading,        // a voltmeter: no element, a comment line naming the nodes it reads
  kWaveform,       // a signal source: its waveform from the amplitude and frequency labelled
  kRefused,        // a part no netlist can stand for: the run stops, saying why
  kTransformer,    // coupled inductors: L_<d>_P, L_<d>_S and K_<d>, the ratio from the label
  kIdealOpAmp,     // a call of an ideal op-amp subcircuit that the netlist carries
};

struct Device {
  std::string_view name;                // the kind as the draw.io reader names it ("npn")
  std::string_view letter;              // the SPICE element letter ("Q"); empty for kNoElement
  std::vector<std::string_view> roles;  // terminals in SPICE order ("collector", ...)
  std::string_view fallback;  // the value or generic model written when the label has none
  RecordForm form = RecordForm::kPlain;
  std::string_view standsFor;  // what a stand-in means in a simulation; empty otherwise
  // A meter's terminals are the two points wires reach, whichever of its many they are:
  // its other points get no node.
  bool gluedPointsOnly = false;
};

// The cell of a shape that names its device (a name of the table): the draw.io reader
// writes it; native drawings have none, and their kinds stay as they were.
inline constexpr std::string_view kDeviceCell = "User.Device.Value";

// How a voltmeter's comment line starts: the netlist writer writes it, the simulation reads
// it back ("* voltmeter VM_<designation> <+ node> <- node>").
inline constexpr std::string_view kVoltmeterMark = "* voltmeter ";

// Id 0 is no device: a shape whose kind the table does not decide (native drawings).
using DeviceId = std::uint16_t;
inline constexpr DeviceId kNoDevice = 0;

// Every device, id 1 first.
std::span<const Device> AllDevices();

// The device of an id, or nullptr for kNoDevice and ids out of range.
const Device* DeviceOf(DeviceId id);

// The id of a device's name, or kNoDevice.
DeviceId IdOf(std::string_view name);

// The generic model names the kModel and kBulkOnSource devices fall back to, in table
// order, each once.
std::vector<std::string_view> GenericModels();

// The table as docs/drawio.md shows it: a Markdown table, one row per device.
std::string MarkdownTable();

}  // namespace tw::devices
