// Leads drawn into a ground's or a rail's symbol instead of glued to its pin: the pin of a
// part that lies inside such a symbol's box is joined to the symbol's pin, as the picture
// shows it grounded. Pins a wire reaches keep what the wire says.
#include <cstdio>

#include "devices/device_table.h"
#include "drafton/drawio/cells.h"
#include "drafton/drawio/spatial_grid.h"

namespace drafton::drawio {
namespace {

bool TakesLeads(const Part& part) {
  if (part.role == Role::kGround) return true;
  const tw::devices::Device* device = tw::devices::DeviceOf(tw::devices::IdOf(part.device));
  return device && device->form == tw::devices::RecordForm::kRail;
}

std::string Pixels(double distance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f px", distance);
  return text;
}

}  // namespace

void PageCells::JoinLeadsInSymbols() {
  detail::Grid symbols;
  symbols.size = 64;
  bool any = false;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown || cell.pins.empty() || !TakesLeads(*cell.part)) continue;
    symbols.Add(cell.Bounds(), i);
    any = true;
  }
  if (!any) return;
  // Pins a wire reaches are wired as drawn.
  std::vector<std::uint8_t> wired(pins_.size(), 0);
  for (const Cell& cell : cells_)
    for (const EndGlue& glue : cell.ends)
      if (cell.wire && glue.kind == Glue::kPin)
        wired[static_cast<std::size_t>(cells_[glue.cell].pins.data() - pins_.data()) + glue.index] =
            1;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown || cell.part->role != Role::kElement || TakesLeads(*cell.part))
      continue;
    for (std::size_t p = 0; p < cell.pins.size(); ++p) {
      if (wired[static_cast<std::size_t>(cell.pins.data() - pins_.data()) + p]) continue;
      const Pt pin = cell.pins[p];
      symbols.Near(pin, [&](std::size_t s) {
        const Cell& symbol = cells_[s];
        if (s == i || !symbol.Bounds().Contains(pin, 0)) return;
        // A pin on the symbol's own pin touches it already.
        const double distance = Distance(pin, symbol.pins.front());
        if (distance <= detail::kTolerance) return;
        AddSyntheticWire(i, "Connections.X" + std::to_string(p + 1), s, "Connections.X1", pin,
                         "joins " + CellName(i) + " pin " + std::to_string(p + 1) + " to " +
                             CellName(s) + ": the lead ends inside its symbol, " +
                             Pixels(distance) + " from its pin");
      });
    }
  }
}

}  // namespace drafton::drawio
