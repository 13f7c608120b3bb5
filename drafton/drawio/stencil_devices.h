#pragma once

#include <string_view>
#include <vector>

// Which device of the device table (src/devices) each draw.io electrical stencil is, and
// which of the stencil's points plays each of the device's roles.
namespace drafton::drawio {

struct StencilDevice {
  std::string_view device;  // a name of the device table
  // The stencil's point names in the device's role order; empty: the pins as the reader
  // orders them already (sources, batteries) or the stencil's order (subcircuits).
  std::vector<std::string_view> points;
};

// The device of a stencil named without the "mxgraph.electrical." prefix, lower case.
StencilDevice DeviceOfStencil(std::string_view name);

}  // namespace drafton::drawio
