#include "drafton/drawio/stencil_devices.h"

#include <array>

namespace drafton::drawio {
namespace {

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

template <std::size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& names) {
  for (const std::string_view name : names)
    if (text == name) return true;
  return false;
}

const StencilDevice kSubcircuit{"subcircuit", {}};
const StencilDevice kNoElement{"not an element", {}};

StencilDevice TwoPin(std::string_view device) { return {device, {"in", "out"}}; }

// The library draws transistors with the base (gate) on the left and the other two leads
// at the top and bottom right. Where the emitter (source) is, is read from the arrow as
// draw.io draws each stencil: at the bottom for the N parts and pnp_transistor_2 to _4, at
// the top for pnp_transistor_1 and _5 and the p-channel MOSFETs.
StencilDevice Transistor(std::string_view leaf) {
  const std::vector<std::string_view> cbe = {"NE", "W", "SE"};
  const std::vector<std::string_view> emitterUp = {"SE", "W", "NE"};
  if (leaf.starts_with("npn_transistor")) return {"npn", cbe};
  if (leaf == "pnp_transistor_1" || leaf == "pnp_transistor_5") return {"pnp", emitterUp};
  if (leaf.starts_with("pnp_transistor")) return {"pnp", cbe};
  if (leaf == "nmos") return {"nmos3", cbe};
  if (leaf == "pmos") return {"pmos3", emitterUp};
  if (leaf == "nmos_bulk") return {"nmos", {"NE", "W", "SE", "E"}};
  if (leaf == "pmos_bulk") return {"pmos", {"SE", "W", "NE", "E"}};
  if (leaf == "n-channel_jfet_1") return {"njf", cbe};
  if (leaf == "p-channel_jfet_1" || leaf == "p-channel_jfet_2") return {"pjf", cbe};
  if (leaf == "n-channel_jfet_2") return kNoElement;  // drawn without points
  return kSubcircuit;
}

// The mosfets1/mosfets2 stencils name their points D, G, S; those with S1 and S2 have a
// bulk pin besides the source.
StencilDevice Mosfet(std::string_view leaf) {
  if (Has(leaf, "dual_gate")) return kSubcircuit;
  const bool n = leaf.starts_with("n-channel") || Has(leaf, "_n") || leaf == "nmos_fet";
  if (leaf == "nmos_fet") return {"nmos3", {"D", "G", "S1"}};
  if (leaf == "pmos_fet") return {"pmos3", {"D", "G1", "S"}};
  if (leaf.ends_with("_3") || leaf.ends_with("_4"))
    return {n ? "nmos" : "pmos", {"D", "G", "S1", "S2"}};
  return {n ? "nmos3" : "pmos3", {"D", "G", "S"}};
}

StencilDevice Diode(std::string_view leaf) {
  if (Has(leaf, "schottky")) return TwoPin("schottky");
  if (Has(leaf, "zener") || Has(leaf, "transorb")) return TwoPin("zener");
  return TwoPin("diode");
}

// Two-pin contacts are switches: open unless the stencil draws a break (normally closed)
// contact.
StencilDevice ElectroMechanical(std::string_view leaf) {
  if (leaf == "relay") return {"relay coil", {"N", "S"}};
  if (leaf.starts_with("fuse")) return {"fuse", {}};
  if (leaf.starts_with("motor")) return TwoPin("motor");
  if (leaf == "bell") return {"buzzer", {"W", "E"}};
  if (leaf == "piezo_sounder") return TwoPin("buzzer");
  if (leaf == "pilot_light") return {"lamp", {"W", "E"}};
  constexpr std::array<std::string_view, 12> kSwitchWords = {
      "switch",   "contact",    "pushbutton", "isolator",   "breaker",  "limit",
      "actuated", "thermostat", "interlock",  "time_delay", "stay_put", "spring_return"};
  for (const std::string_view word : kSwitchWords) {
    if (!Has(leaf, word)) continue;
    const bool closed = Has(leaf, "break") || leaf.ends_with("_nc") || Has(leaf, "breaker") ||
                        leaf == "thermostat" || leaf == "thermostat2";
    return {closed ? "switch" : "open switch", {}};
  }
  return kSubcircuit;
}

StencilDevice Miscellaneous(std::string_view leaf) {
  if (leaf.starts_with("fuse")) return TwoPin("fuse");
  if (leaf.starts_with("thermistor") || leaf == "fusable_resistor") return TwoPin("resistor");
  if (leaf == "light_bulb" || leaf == "illuminating_bulb" || leaf == "neon_lamp_2")
    return TwoPin("lamp");
  if (leaf.starts_with("lamp_") || leaf == "neon_lamp" || leaf == "flourescent_lamp")
    return {"lamp", {"W", "E"}};
  if (leaf == "circuit_breaker") return {"switch", {"W", "E"}};
  if (OneOf(leaf, std::array<std::string_view, 3>{"monocell_battery", "multicell_battery",
                                                  "batterystack"}))
    return {"battery", {}};
  if (leaf == "chassis") return {"", {}};
  return kSubcircuit;
}

StencilDevice Resistor(std::string_view leaf) {
  constexpr std::array<std::string_view, 6> kPots = {"potentiometer_1",
                                                     "potentiometer_2",
                                                     "trimmer_pot_1",
                                                     "trimmer_pot_2",
                                                     "resistor,_adjustable_contact",
                                                     "variable_resistor_1"};
  if (OneOf(leaf, kPots)) return {"potentiometer", {}};
  if (leaf == "symmetrical_photoconductive_transducer") return {"resistor", {"W", "E"}};
  constexpr std::array<std::string_view, 7> kTwoPins = {"resistor_1",
                                                        "resistor_2",
                                                        "resistor_3",
                                                        "resistor_4",
                                                        "resistor_with_instrument_or_relay_shunt",
                                                        "magnetoresistor",
                                                        "nonlinear_resistor"};
  if (OneOf(leaf, kTwoPins) || leaf.starts_with("trimmer_resistor") ||
      leaf == "variable_resistor_2")
    return TwoPin("resistor");
  return kSubcircuit;
}

StencilDevice Capacitor(std::string_view leaf) {
  if (Has(leaf, "differential") || Has(leaf, "ganged") || Has(leaf, "multiple")) return kSubcircuit;
  return TwoPin("capacitor");
}

StencilDevice Inductor(std::string_view leaf) {
  if (leaf == "ferrite_core" || leaf == "iron_core" || leaf == "magnetic_core") return kNoElement;
  if (leaf.starts_with("inductor") || leaf == "half_inductor" || leaf == "choke" ||
      leaf == "variable_inductor")
    return TwoPin("inductor");
  if (leaf == "coaxial_choke") return {"inductor", {"W", "E"}};
  // The primary on the left, the secondary on the right.
  if (leaf == "transformer" || leaf == "transformer_1" || leaf == "transformer_2")
    return {"transformer", {"in1", "out1", "in2", "out2"}};
  return kSubcircuit;
}

StencilDevice Opto(std::string_view leaf) {
  if (leaf.starts_with("led_")) return TwoPin("led");
  if (leaf == "photodiode") return TwoPin("diode");
  if (leaf.starts_with("photo_resistor")) return TwoPin("resistor");
  if (leaf == "lamp") return {"lamp", {"SW", "SE"}};
  if (Has(leaf, "segment_display")) return kNoElement;
  return kSubcircuit;
}

StencilDevice SignalSource(std::string_view leaf) {
  if (leaf == "current_source") return {"current source", {"N", "S"}};
  if (leaf == "vdd" || leaf == "vss2") return {"rail", {}};
  if (leaf == "source" || leaf.starts_with("dc_source") || leaf == "ac_source")
    return {"voltage source", {}};
  if (OneOf(leaf, std::array<std::string_view, 4>{"signal_ground", "protective_earth",
                                                  "equipotential", "chassis"}))
    return {"", {}};
  return kSubcircuit;
}

}  // namespace

StencilDevice DeviceOfStencil(std::string_view name) {
  const std::string_view group = name.substr(0, name.find('.'));
  const std::string_view leaf = name.substr(name.find('.') + 1);
  if (group == "transistors") return Transistor(leaf);
  if (group == "mosfets1" || group == "mosfets2") return Mosfet(leaf);
  if (group == "diodes") return Diode(leaf);
  if (group == "electro-mechanical") return ElectroMechanical(leaf);
  if (group == "miscellaneous") return Miscellaneous(leaf);
  if (group == "resistors") return Resistor(leaf);
  if (group == "capacitors") return Capacitor(leaf);
  if (group == "inductors") return Inductor(leaf);
  if (group == "opto_electronics") return Opto(leaf);
  if (group == "signal_sources") return SignalSource(leaf);
  // The supply pins are the leads above and below the triangle.
  if (name == "abstract.operational_amp_1")
    return {"opamp supplied", {"in+", "in-", "out", "control1", "control2"}};
  if (name == "abstract.operational_amp_2")
    return {"opamp differential", {"in+", "in-", "out", "control1", "control2", "out+", "out-"}};
  if (name == "instruments.ampermeter") return {"ammeter", {}};
  if (name == "instruments.voltmeter") return {"voltmeter", {}};
  if (name == "radio.earth" || name == "radio.chassis") return {"", {}};
  if (group == "radio" && leaf == "buzzer") return kSubcircuit;
  if (group == "logic_gates" || group == "iec_logic_gates" || group == "waveforms" ||
      name == "rot_mech.rotation" || name == "transmission.bus_width" ||
      (group == "transmission" && leaf.ends_with("buselbow")))
    return kNoElement;
  return kSubcircuit;
}

}  // namespace drafton::drawio
