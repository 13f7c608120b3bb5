#pragma once

#include <string>
#include <vector>

#include "model/circuit.h"
#include "run/string_table.h"
#include "sim/operating_point.h"

namespace tw::ui {

// A text to show beside one shape of the drawing.
struct ShapeLabel {
  std::string shapeName;
  std::string text;
  bool operator==(const ShapeLabel&) const = default;
};

// Where an operating point's readings go on the drawing: each wire gets its node's
// voltage, each element the current through it (a potentiometer both halves'), each
// voltmeter its reading (`voltmeters`, named "VM_<designation>" as the netlist names them).
// Wires and elements keep the run's order. The table recognises the kinds, as the netlist
// did.
std::vector<ShapeLabel> OperatingPointLabels(const Circuit& model, const StringTable& table,
                                             const sim::OperatingPoint& point,
                                             const std::vector<sim::Reading>& voltmeters = {});

// The nodes named by a wire label, in the run's order: not ground and not named by the
// prefix and a counter.
std::vector<std::string> LabelledNodes(const Circuit& model, const std::string& unnamedPrefix);

// The labels' destination: the drawing's viewer.
class DrawingLabels {
 public:
  virtual ~DrawingLabels() = default;
  virtual void Show(const std::vector<ShapeLabel>& labels) = 0;
  virtual void Clear() = 0;
};

}  // namespace tw::ui
