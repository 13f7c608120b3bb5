// Parts joined as the picture shows them, not by glue: a lead drawn into a ground's or a
// rail's symbol (the pin of a part inside such a symbol's box joins the symbol's pin), and a
// pin lying on a wire's segment (it joins that wire). Pins a wire's end reaches, or that
// touch another pin or a dot, keep what the drawing says.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>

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
  const auto pinSlot = [&](const Cell& cell, std::size_t p) {
    return static_cast<std::size_t>(cell.pins.data() - pins_.data()) + p;
  };
  std::vector<std::uint8_t> wired(pins_.size(), 0);
  for (const Cell& cell : cells_)
    for (const EndGlue& glue : cell.ends)
      if (cell.wire && glue.kind == Glue::kPin) wired[pinSlot(cells_[glue.cell], glue.index)] = 1;
  // So are pins that touch another pin or a dot.
  const auto markJoined = [&](std::size_t cell, const std::string& pinCell) {
    constexpr std::string_view kPin = "Connections.X";
    if (!cells_[cell].part || !pinCell.starts_with(kPin)) return;
    std::size_t number = 0;
    const char* begin = pinCell.data() + kPin.size();
    const auto [end, failed] = std::from_chars(begin, pinCell.data() + pinCell.size(), number);
    if (failed == std::errc() && number >= 1 && number <= cells_[cell].pins.size())
      wired[pinSlot(cells_[cell], number - 1)] = 1;
  };
  for (const detail::Synthetic& join : synthetic_) {
    markJoined(join.a, join.aCell);
    markJoined(join.b, join.bCell);
  }
  // The pins left to join, asked about below; a drawing glued throughout has none.
  std::vector<std::pair<std::size_t, std::size_t>> loose;  // cell, pin
  std::vector<Pt> asked;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown || cell.part->role != Role::kElement || TakesLeads(*cell.part))
      continue;
    for (std::size_t p = 0; p < cell.pins.size(); ++p) {
      if (wired[pinSlot(cell, p)]) continue;
      loose.emplace_back(i, p);
      asked.push_back(cell.pins[p]);
    }
  }
  if (loose.empty()) return;
  detail::Grid symbols, segments;
  symbols.size = 64;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.part && cell.shown && !cell.pins.empty() && TakesLeads(*cell.part))
      symbols.Add(cell.Bounds(), i);
  }
  std::vector<std::pair<std::size_t, std::size_t>> segmentItems;  // wire, point
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire) continue;
    for (std::size_t k = 1; k < cell.path.size(); ++k) {
      segments.Add(detail::BoxOf(cell.path[k - 1], cell.path[k]), segmentItems.size());
      segmentItems.emplace_back(i, k);
    }
  }
  // Only the slots of the loose pins are laid out, when they are few.
  symbols.Expect(asked);
  segments.Expect(asked);
  std::vector<std::size_t> joined;
  for (const auto& entry : loose) {
    const std::size_t i = entry.first, p = entry.second;  // named: the lambdas capture them
    const Pt pin = cells_[i].pins[p];
    const std::string pinCell = "Connections.X" + std::to_string(p + 1);
    // Named only for a guess: most pins make none.
    const auto pinName = [&] { return CellName(i) + " pin " + std::to_string(p + 1); };
    symbols.Near(pin, [&](std::size_t s) {
      const Cell& symbol = cells_[s];
      if (s == i || !symbol.Bounds().Contains(pin, 0)) return;
      // A pin on the symbol's own pin touches it already.
      const double distance = Distance(pin, symbol.pins.front());
      if (distance <= detail::kTolerance) return;
      AddSyntheticWire(i, pinCell, s, "Connections.X1", pin,
                       "joins " + pinName() + " to " + CellName(s) +
                           ": the lead ends inside its symbol, " + Pixels(distance) +
                           " from its pin");
    });
    // A pin on a wire's segment, away from its ends, is on that wire.
    joined.clear();
    segments.Near(pin, [&](std::size_t item) {
      const auto [wire, k] = segmentItems[item];
      const std::span<const Pt> path = cells_[wire].path;
      if (std::find(joined.begin(), joined.end(), wire) != joined.end()) return;
      if (Distance(path.front(), pin) <= detail::kTolerance ||
          Distance(path.back(), pin) <= detail::kTolerance)
        return;
      const double distance = DistanceToSegment(pin, path[k - 1], path[k]);
      if (distance > detail::kTolerance) return;
      joined.push_back(wire);
      AddSyntheticWire(i, pinCell, wire, "PinX", pin,
                       "joins " + pinName() + " to the wire " + CellName(wire) +
                           ": the pin lies on it, " + Pixels(distance) + " from its line");
    });
  }
}

}  // namespace drafton::drawio
