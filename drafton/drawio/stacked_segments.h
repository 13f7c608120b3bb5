#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/hash.h"
#include "drafton/drawio/geometry.h"

namespace drafton::drawio::detail {

// Exact places (points or segments, up to four coordinates) as hash keys: zero of either sign
// is one place.
struct PlaceKey {
  std::uint64_t bits[4] = {0, 0, 0, 0};
  PlaceKey(double a, double b, double c = 0, double d = 0) {
    const double values[4] = {a + 0.0, b + 0.0, c + 0.0, d + 0.0};
    std::memcpy(bits, values, sizeof bits);
  }
  bool operator==(const PlaceKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
  struct Hash {
    std::size_t operator()(const PlaceKey& k) const {
      std::uint64_t h = 0;
      for (const std::uint64_t word : k.bits) h = tw::hash::Mix(h ^ word);
      return static_cast<std::size_t>(h);
    }
  };
};

// The segments of the wires, each on its own, except that one drawn exactly over many others
// (more than kStacked wires on one segment) is one item for all their wires: a question about
// a point on it then costs one item, not one for each wire.
class StackedSegments {
 public:
  static constexpr std::size_t kStacked = 64;
  struct Item {
    Pt a, b;
    std::uint32_t first = 0, end = 0;  // its wires at wires[first..end), ascending
    std::uint32_t joinedFrom = 0;      // for a stack: its wires from here on are all joined
    bool Stack() const { return end - first > 1; }
  };

  // `each(visit)` gives visit(wire, a, b) for each segment of a wire, in page order.
  template <class Each>
  explicit StackedSegments(Each each) {
    std::unordered_map<PlaceKey, std::uint32_t, PlaceKey::Hash> counts;
    each([&](std::size_t, Pt a, Pt b) { ++counts[PlaceKey(a.x, a.y, b.x, b.y)]; });
    // While built: a single segment's wire, or a stack's list of wires.
    std::vector<std::uint32_t> single;
    std::vector<std::int64_t> stackOf;                                   // by item: its list, or -1
    std::unordered_map<PlaceKey, std::uint32_t, PlaceKey::Hash> stacks;  // by place: its list
    std::vector<std::vector<std::uint32_t>> lists;
    each([&](std::size_t wire, Pt a, Pt b) {
      const PlaceKey key(a.x, a.y, b.x, b.y);
      if (counts[key] <= kStacked) {
        items.push_back({a, b});
        single.push_back(static_cast<std::uint32_t>(wire));
        stackOf.push_back(-1);
        return;
      }
      const auto [it, added] = stacks.try_emplace(key, static_cast<std::uint32_t>(lists.size()));
      if (added) {
        items.push_back({a, b});
        single.push_back(0);
        stackOf.push_back(static_cast<std::int64_t>(lists.size()));
        lists.emplace_back();
      }
      std::vector<std::uint32_t>& list = lists[it->second];
      // A wire drawn back over itself is listed once.
      if (list.empty() || list.back() != wire) list.push_back(static_cast<std::uint32_t>(wire));
    });
    for (std::size_t k = 0; k < items.size(); ++k) {
      Item& item = items[k];
      item.first = static_cast<std::uint32_t>(wires.size());
      if (stackOf[k] >= 0) {
        const std::vector<std::uint32_t>& list = lists[static_cast<std::size_t>(stackOf[k])];
        wires.insert(wires.end(), list.begin(), list.end());
      } else {
        wires.push_back(single[k]);
      }
      item.end = static_cast<std::uint32_t>(wires.size());
      item.joinedFrom = item.end;
    }
  }

  std::vector<Item> items;
  std::vector<std::uint32_t> wires;
};

}  // namespace drafton::drawio::detail
