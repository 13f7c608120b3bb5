#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafton/drawio/style.h"

namespace tw {
class StringTable;
}

// draw.io's electrical symbols: their stencil geometry, and what each one is to the
// run: the kind word its shape name begins with and its terminals in the order the
// run expects them.
namespace drafton::drawio {

struct PinPoint {
  double x = 0, y = 0;    // fractions of the unrotated box
  double dx = 0, dy = 0;  // pixel offsets
};

struct Stencil {
  double width = 0, height = 0;  // 0 when the stencil has no fixed size
  bool fixedAspect = false;
  std::vector<std::pair<std::string, PinPoint>> points;  // named as in the stencil
};

// The stencil of an "mxgraph.electrical." shape name (lower case), or nullptr.
const Stencil* FindStencil(std::string_view shapeName);

enum class Role { kElement, kGround, kJunction, kTerminal };

struct Part {
  std::string kind;  // "Resistor", "Ground", "Diode", ...
  Role role = Role::kElement;
  std::vector<PinPoint> pins;  // Connections.X1, X2, ... in this order
  // The device table's name for an element (src/devices), carried to the run in the
  // shape's device cell; empty for grounds, dots and terminals.
  std::string_view device = {};
  // A meter's terminals are the points wires reach (the device table's gluedPointsOnly),
  // told once per part rather than per cell.
  bool gluedPointsOnly = false;
  double stencilWidth = 0, stencilHeight = 0;
  bool fixedAspect = false;
};

// What an electrical symbol is, or nothing for any other shape. `width` and `height` are
// the cell's size (junction dots are told by their size), `label` its text (meters drawn
// as lettered circles are told by it).
std::optional<Part> ElectricalPart(const Style& style, double width, double height,
                                   std::string_view label, const tw::StringTable& texts);

// True when ElectricalPart's answer for this style depends on the cell's size and label as
// well.
bool PartDependsOnSize(const Style& style);

// The style's own connection points (`points=[[x,y,perimeter,dx,dy],...]`), when it
// gives them.
std::optional<std::vector<PinPoint>> StylePoints(const Style& style);

}  // namespace drafton::drawio
