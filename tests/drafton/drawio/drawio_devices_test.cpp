#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "devices/device_table.h"
#include "drafton/drawio/library.h"
#include "drafton/drawio/stencil_devices.h"
#include "drafton/drawio/style.h"
#include "run/string_table.h"

namespace drafton::drawio {

extern const std::string_view kElectricalShapesTsv;

namespace {

std::vector<std::string> StencilNames() {
  std::vector<std::string> names;
  std::string_view rest = kElectricalShapesTsv;
  rest.remove_prefix(rest.find('\n') + 1);  // the header
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (!line.empty()) names.emplace_back(line.substr(0, line.find('\t')));
  }
  return names;
}

bool StencilHasPoint(const Stencil& stencil, std::string_view point) {
  for (const auto& [name, at] : stencil.points)
    if (name == point) return true;
  return false;
}

// Every stencil of the library is a device of the table (or a ground, which writes no
// record), and the points it names for the device's terminals are the stencil's own, one
// for each terminal.
TEST(DrawioDevices, EveryStencilIsADeviceWithPinsItHas) {
  const std::vector<std::string> names = StencilNames();
  ASSERT_GT(names.size(), 500u);
  constexpr std::string_view kPrefix = "mxgraph.electrical.";
  for (const std::string& full : names) {
    SCOPED_TRACE(full);
    const std::string name = Lower(std::string_view(full).substr(kPrefix.size()));
    const StencilDevice device = DeviceOfStencil(name);
    if (device.device.empty()) continue;  // a ground symbol
    const tw::devices::Device* entry = tw::devices::DeviceOf(tw::devices::IdOf(device.device));
    ASSERT_NE(entry, nullptr) << device.device;
    if (device.points.empty()) continue;
    EXPECT_EQ(device.points.size(), entry->roles.size());
    const Stencil* stencil = FindStencil(Lower(full));
    ASSERT_NE(stencil, nullptr);
    for (const std::string_view point : device.points)
      EXPECT_TRUE(StencilHasPoint(*stencil, point)) << point;
  }
}

// The stencils whose letters and pin orders a simulator reads wrong when taken from the
// drawing: the device, and which stencil point is each SPICE terminal in order.
TEST(DrawioDevices, PartsGetTheirDeviceAndSpiceTerminalOrder) {
  struct Case {
    std::string_view stencil, device;
    std::vector<std::string_view> points;
  };
  const std::vector<Case> cases = {
      {"inductors.inductor_5", "inductor", {"in", "out"}},
      {"opto_electronics.led_1", "led", {"in", "out"}},
      {"diodes.zener_diode_1", "zener", {"in", "out"}},
      {"transistors.npn_transistor_1", "npn", {"NE", "W", "SE"}},
      // draw.io draws the emitter (source) of these at the top: the arrow is there.
      {"transistors.pnp_transistor_1", "pnp", {"SE", "W", "NE"}},
      {"transistors.pnp_transistor_5", "pnp", {"SE", "W", "NE"}},
      {"transistors.pnp_transistor_2", "pnp", {"NE", "W", "SE"}},
      {"transistors.nmos", "nmos3", {"NE", "W", "SE"}},
      {"transistors.pmos", "pmos3", {"SE", "W", "NE"}},
      {"transistors.pmos_bulk", "pmos", {"SE", "W", "NE", "E"}},
      {"mosfets1.n-channel_mosfet_1", "nmos3", {"D", "G", "S"}},
      {"mosfets2.n-channel_mosfet_5", "nmos3", {"D", "G", "S"}},
      {"mosfets1.p-channel_mosfet_3", "pmos", {"D", "G", "S1", "S2"}},
      {"transistors.n-channel_jfet_1", "njf", {"NE", "W", "SE"}},
      {"signal_sources.current_source", "current source", {"N", "S"}},
      {"miscellaneous.light_bulb", "lamp", {"in", "out"}},
      {"electro-mechanical.relay", "relay coil", {"N", "S"}},
      {"electro-mechanical.break_contact", "switch", {}},
      {"electro-mechanical.make_contact", "open switch", {}},
      {"resistors.potentiometer_1", "potentiometer", {}},
      {"instruments.ampermeter", "ammeter", {}},
      {"inductors.transformer_1", "transformer", {"in1", "out1", "in2", "out2"}},
      {"inductors.potential_transformer", "subcircuit", {}},
      {"abstract.operational_amp_1",
       "opamp supplied",
       {"in+", "in-", "out", "control1", "control2"}},
      {"miscellaneous.crystal_1", "subcircuit", {}},
      {"logic_gates.and", "not an element", {}},
      {"waveforms.sine_wave", "not an element", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stencil);
    const StencilDevice device = DeviceOfStencil(c.stencil);
    EXPECT_EQ(device.device, c.device);
    EXPECT_EQ(device.points, c.points);
  }
}

// What a shape is when its style or label decides: draw.io's one source shape by its signal
// and source types, and circles by their size, fill and letter.
TEST(DrawioDevices, SourcesAndCirclesAreToldByStyleSizeAndLabel) {
  const tw::StringTable texts;
  struct Case {
    std::string_view style;
    double size;
    std::string_view label, device;  // "-": no element at all
  };
  const std::string source = "shape=mxgraph.electrical.signal_sources.source;";
  const std::vector<Case> cases = {
      {"elSignalType=dc1;", 60, "", "voltage source"},
      {"elSignalType=ideal;", 60, "", "voltage source"},
      {"", 60, "", "voltage source"},
      {"elSignalType=ac;", 60, "", "ac source"},
      {"elSignalType=square;", 60, "", "square source"},
      {"elSignalType=triangular;", 60, "", "triangle source"},
      {"elSignalType=noise;", 60, "", "noise source"},
      {"elSourceType=dependent;elSignalType=dc1;", 60, "", "dependent source"},
      {"ellipse;fillColor=none;", 40, "A", "ammeter"},
      {"ellipse;", 40, " V ", "voltmeter"},
      {"ellipse;fillColor=#FFFFFF;", 40, "M", "motor circle"},
      {"ellipse;fillColor=none;", 40, "A1", "-"},    // a label, not a meter's letter
      {"ellipse;fillColor=#000000;", 40, "A", "-"},  // filled: a drawing
      {"ellipse;fillColor=none;", 18, "A", ""},      // a terminal circle, too small for a meter
      {"ellipse;fillColor=#000000;", 8, "A", ""},    // a junction dot, whatever its label
  };
  for (const Case& c : cases) {
    const std::string style =
        c.style.starts_with("ellipse") ? std::string(c.style) : source + std::string(c.style);
    SCOPED_TRACE(style + " " + std::string(c.label));
    const auto part = ElectricalPart(Style(style), c.size, c.size, c.label, texts);
    if (c.device == "-") {
      EXPECT_FALSE(part.has_value());
      continue;
    }
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->device, c.device);
    if (c.style.starts_with("ellipse") && !c.device.empty()) {
      EXPECT_EQ(part->pins.size(), 8u);
    }
  }
}

}  // namespace
}  // namespace drafton::drawio
