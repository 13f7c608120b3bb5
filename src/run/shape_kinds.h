#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tw {

class StringTable;

// The element kinds the netlist writes a letter of its own for.
enum class ElementKind { kCapacitor, kResistor, kBattery, kDcSource, kAcSource };

// Tells what a shape is by the beginning of its name, as the text table words it (a
// translated table recognises other names). Built once with its table.
class ShapeKinds {
 public:
  ShapeKinds() = default;  // knows no kind: every prefix is empty
  explicit ShapeKinds(const StringTable& table);

  // A ground writes no record; its first pin's node is named "0".
  bool IsGround(std::string_view shapeName) const;

  // A short joins every shape glued to it into one node. The host's answers for the
  // one-dimensional flag and the junction cell (JunctionCell()) are asked by the caller.
  bool IsShort(std::string_view shapeName, bool oneD, bool hasJunctionCell) const;
  const std::string& JunctionCell() const { return junctionCell_; }

  // True when the name begins with the text of `kind`.
  bool Is(ElementKind kind, std::string_view shapeName) const;
  // True for any of the kinds (the two-terminal elements of error checking).
  bool IsAnyKind(std::string_view shapeName) const;

 private:
  std::array<std::string, 5> grounds_;
  std::array<std::string, 5> kinds_;  // by ElementKind
  std::string circuitTerminal_;
  std::string connection_;
  std::string junction_;
  std::string junctionCell_;
  std::string terminal_;
};

}  // namespace tw
