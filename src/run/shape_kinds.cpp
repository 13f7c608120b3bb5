/*
 * Tells what a shape is from the beginning of its name. The constructor copies the needed texts
 * out of the string table once, and the const queries then compare names with these copies,
 * without going back to the table.
 */
#include "run/shape_kinds.h"

#include <cstddef>

#include "model/text.h"
#include "run/string_table.h"

namespace tw {

ShapeKinds::ShapeKinds(const StringTable& table)
    : circuitTerminal_(table.Get(text_id::kCircuitTerminal)),
      connection_(table.Get(text_id::kConnection)),
      junction_(table.Get(text_id::kJunction)),
      junctionCell_(table.Get(text_id::kJunctionCell)),
      terminal_(table.Get(text_id::kTerminal)) {
  // Ids 12 to 16 fill slots 0 to 4; a wider id range needs a larger array too.
  for (int id = text_id::kFirstGround; id <= text_id::kLastGround; ++id)
    grounds_[static_cast<std::size_t>(id - text_id::kFirstGround)] = table.Get(id);
  // The enum value is the slot, as Is() expects, so a new kind needs a line here and room in the
  // array.
  kinds_[static_cast<std::size_t>(ElementKind::kCapacitor)] = table.Get(text_id::kCapacitor);
  kinds_[static_cast<std::size_t>(ElementKind::kResistor)] = table.Get(text_id::kResistor);
  kinds_[static_cast<std::size_t>(ElementKind::kBattery)] = table.Get(text_id::kBattery);
  kinds_[static_cast<std::size_t>(ElementKind::kDcSource)] = table.Get(text_id::kDcSource);
  kinds_[static_cast<std::size_t>(ElementKind::kAcSource)] = table.Get(text_id::kAcSource);
}

bool ShapeKinds::IsGround(std::string_view shapeName) const {
  for (const auto& prefix : grounds_)
    if (BeginsWith(shapeName, prefix)) return true;
  return false;
}

bool ShapeKinds::IsShort(std::string_view shapeName, bool oneD, bool hasJunctionCell) const {
  // A junction's name alone does not decide: it counts through its own test only with the junction
  // cell.
  return oneD || BeginsWith(shapeName, circuitTerminal_) || BeginsWith(shapeName, connection_) ||
         (BeginsWith(shapeName, junction_) && hasJunctionCell) || BeginsWith(shapeName, terminal_);
}

bool ShapeKinds::Is(ElementKind kind, std::string_view shapeName) const {
  return BeginsWith(shapeName, kinds_[static_cast<std::size_t>(kind)]);
}

bool ShapeKinds::IsAnyKind(std::string_view shapeName) const {
  for (const auto& prefix : kinds_)
    if (BeginsWith(shapeName, prefix)) return true;
  return false;
}

}  // namespace tw
