#include "drafton/drawio/geometry.h"

#include <stdexcept>
#include <tuple>
#include <utility>

namespace drafton::drawio::detail {

namespace {

// Pins at one place; two spots near each other have all their pins in reach of each other.
struct Spot {
  double column, row;
  Pt at;
  std::uint32_t first, end;  // its pins at order[first..end), ascending
};

// Pins lying exactly on each other, their places sorted into squares twice the tolerance wide
// (a power of two, so that a square's number is the exact floor of a coordinate over it; pins
// within the tolerance are then in the same or neighbouring squares).
std::vector<Spot> SpotsOf(const std::vector<PlacedPin>& items, std::vector<std::uint32_t>& order) {
  constexpr double kSquare = 2 * kTolerance;
  struct Key {
    double column, row, x, y;
    std::uint32_t item;
    auto Rank() const { return std::tie(column, row, x, y, item); }
  };
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const auto at = items[k].at;
    // A pin off the page (infinite or not a number) is never within reach of another.
    if (std::isfinite(at.x) && std::isfinite(at.y))
      keys.push_back({std::floor(at.x / kSquare), std::floor(at.y / kSquare), at.x, at.y,
                      static_cast<std::uint32_t>(k)});
  }
  std::sort(keys.begin(), keys.end(),
            [](const Key& a, const Key& b) { return a.Rank() < b.Rank(); });
  std::vector<Spot> spots;
  order.clear();
  order.reserve(keys.size());
  for (const Key& key : keys) {
    const auto place = static_cast<std::uint32_t>(order.size());
    if (spots.empty() || spots.back().at.x != key.x || spots.back().at.y != key.y ||
        spots.back().column != key.column || spots.back().row != key.row)
      spots.push_back({key.column, key.row, {key.x, key.y}, place, place});
    order.push_back(key.item);
    ++spots.back().end;
  }
  return spots;
}

// The pairs of pins of other cells from spots `a` and `b` (the same spot, or two within
// reach): every pair while they are few; beyond that, pairs enough to join whatever every
// pair would join. All pins of the two are within reach of each other, so every pin is joined
// to the first one, or, when of the first one's cell, to the first of another cell.
class SpotPairs {
 public:
  SpotPairs(const std::vector<PlacedPin>& items, const std::vector<std::uint32_t>& order,
            std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs)
      : items_(items), order_(order), pairs_(pairs) {}

  void Within(const Spot& a) {
    if (Count(a) * Count(a) <= kEveryPairUpTo) {
      for (std::uint32_t u = a.first; u < a.end; ++u)
        for (std::uint32_t v = u + 1; v < a.end; ++v) Add(order_[u], order_[v]);
      return;
    }
    Star({a.first, a.end}, {a.end, a.end});
  }
  void Between(const Spot& a, const Spot& b) {
    if (!detail::Within(a.at, b.at, kTolerance)) return;
    if (Count(a) * Count(b) <= kEveryPairUpTo) {
      for (std::uint32_t u = a.first; u < a.end; ++u)
        for (std::uint32_t v = b.first; v < b.end; ++v) Add(order_[u], order_[v]);
      return;
    }
    Star({a.first, a.end}, {b.first, b.end});
  }

 private:
  static constexpr std::size_t kEveryPairUpTo = 256;
  using Run = std::pair<std::uint32_t, std::uint32_t>;
  static std::size_t Count(const Spot& s) { return s.end - s.first; }
  void Add(std::uint32_t a, std::uint32_t b) {
    if (items_[a].cell != items_[b].cell) pairs_.emplace_back(std::min(a, b), std::max(a, b));
  }
  void Star(Run a, Run b) {
    const auto each = [&](const auto& visit) {
      for (std::uint32_t k = a.first; k < a.second; ++k) visit(order_[k]);
      for (std::uint32_t k = b.first; k < b.second; ++k) visit(order_[k]);
    };
    std::uint32_t first = UINT32_MAX, other = UINT32_MAX;
    each([&](std::uint32_t pin) { first = std::min(first, pin); });
    each([&](std::uint32_t pin) {
      if (items_[pin].cell != items_[first].cell) other = std::min(other, pin);
    });
    if (other == UINT32_MAX) return;  // one cell's pins only: none touch
    each([&](std::uint32_t pin) {
      if (pin != first) Add(pin, items_[pin].cell != items_[first].cell ? first : other);
    });
  }

  const std::vector<PlacedPin>& items_;
  const std::vector<std::uint32_t>& order_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs_;
};

}  // namespace

// Each column of squares is walked beside the next, which reads memory in order where asking
// a grid about every pin does not.
Touching TouchingPins(const std::vector<PlacedPin>& items) {
  if (items.size() >= UINT32_MAX) throw std::length_error("too many pins");
  std::vector<std::uint32_t> order;
  const std::vector<Spot> spots = SpotsOf(items, order);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  SpotPairs spotPairs(items, order, pairs);
  const auto columnEnd = [&](std::size_t from) {
    std::size_t end = from;
    while (end < spots.size() && spots[end].column == spots[from].column) ++end;
    return end;
  };
  // Each pair of spots is met once: within a column from its lower spot, across columns from
  // the left.
  for (std::size_t first = 0, end = 0; first < spots.size(); first = end) {
    end = columnEnd(first);
    // Where adding one no longer changes the number, no two distinct coordinates are near.
    const bool next = end < spots.size() && spots[end].column == spots[first].column + 1;
    const std::size_t nextEnd = next ? columnEnd(end) : end;
    std::size_t across = end;
    for (std::size_t u = first; u < end; ++u) {
      const Spot& a = spots[u];
      spotPairs.Within(a);
      for (std::size_t v = u + 1; v < end && spots[v].row <= a.row + 1; ++v)
        spotPairs.Between(a, spots[v]);
      while (across < nextEnd && spots[across].row < a.row - 1) ++across;
      for (std::size_t v = across; v < nextEnd && spots[v].row <= a.row + 1; ++v)
        spotPairs.Between(a, spots[v]);
    }
  }
  // A pair may come from a spot alone and again with its neighbour.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  Touching touching;
  touching.starts.assign(items.size() + 1, 0);
  for (const auto& pair : pairs) ++touching.starts[pair.first + 1];
  for (std::size_t k = 0; k < items.size(); ++k) touching.starts[k + 1] += touching.starts[k];
  touching.partners.resize(pairs.size());
  std::vector<std::uint32_t> fill(touching.starts.begin(), touching.starts.end() - 1);
  for (const auto& pair : pairs) touching.partners[fill[pair.first]++] = pair.second;
  return touching;
}

}  // namespace drafton::drawio::detail
