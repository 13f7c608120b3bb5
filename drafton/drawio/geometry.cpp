#include "drafton/drawio/geometry.h"

#include <stdexcept>
#include <utility>

namespace drafton::drawio::detail {

// The pins are sorted into squares twice the tolerance wide and each column of squares walked
// beside the next, which reads memory in order where asking a grid about every pin does not.
Touching TouchingPins(const std::vector<PlacedPin>& items) {
  // A power of two, so that a square's number is the exact floor of a coordinate over it;
  // pins within the tolerance are then in the same or neighbouring squares.
  constexpr double kSquare = 2 * kTolerance;
  struct Key {
    double column, row;
    std::uint32_t item;
  };
  if (items.size() >= UINT32_MAX) throw std::length_error("too many pins");
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const auto at = items[k].at;
    // A pin off the page (infinite or not a number) is never within reach of another.
    if (std::isfinite(at.x) && std::isfinite(at.y))
      keys.push_back(
          {std::floor(at.x / kSquare), std::floor(at.y / kSquare), static_cast<std::uint32_t>(k)});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.column != b.column) return a.column < b.column;
    if (a.row != b.row) return a.row < b.row;
    return a.item < b.item;
  });
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  const auto test = [&](std::uint32_t a, std::uint32_t b) {
    if (items[a].cell == items[b].cell || !Within(items[a].at, items[b].at, kTolerance)) return;
    pairs.emplace_back(std::min(a, b), std::max(a, b));
  };
  const auto columnEnd = [&](std::size_t from) {
    std::size_t end = from;
    while (end < keys.size() && keys[end].column == keys[from].column) ++end;
    return end;
  };
  // Each pair is met once: within a column from its lower pin, across columns from the left.
  for (std::size_t first = 0, end = 0; first < keys.size(); first = end) {
    end = columnEnd(first);
    // Where adding one no longer changes the number, no two distinct coordinates are near.
    const bool next = end < keys.size() && keys[end].column == keys[first].column + 1;
    const std::size_t nextEnd = next ? columnEnd(end) : end;
    std::size_t across = end;
    for (std::size_t u = first; u < end; ++u) {
      const Key& a = keys[u];
      for (std::size_t v = u + 1; v < end && keys[v].row <= a.row + 1; ++v)
        test(a.item, keys[v].item);
      while (across < nextEnd && keys[across].row < a.row - 1) ++across;
      for (std::size_t v = across; v < nextEnd && keys[v].row <= a.row + 1; ++v)
        test(a.item, keys[v].item);
    }
  }
  Touching touching;
  touching.starts.assign(items.size() + 1, 0);
  for (const auto& pair : pairs) ++touching.starts[pair.first + 1];
  for (std::size_t k = 0; k < items.size(); ++k) touching.starts[k + 1] += touching.starts[k];
  touching.partners.resize(pairs.size());
  std::vector<std::uint32_t> fill(touching.starts.begin(), touching.starts.end() - 1);
  for (const auto& pair : pairs) touching.partners[fill[pair.first]++] = pair.second;
  for (std::size_t k = 0; k < items.size(); ++k)
    std::sort(touching.partners.begin() + touching.starts[k],
              touching.partners.begin() + touching.starts[k + 1]);
  return touching;
}

}  // namespace drafton::drawio::detail
