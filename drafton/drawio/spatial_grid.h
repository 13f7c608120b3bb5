#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/hash.h"
#include "drafton/drawio/geometry.h"

// Lookups of a page's items by place: which boxes may cover a point. The questions are asked
// in hot loops, so the grid is inline.
namespace drafton::drawio::detail {

// A spatial hash of boxes, filled first and then asked: the items whose boxes (grown by
// the tolerance) may cover a point. Filling keeps each item's run of grid cells; the first
// question seals them into one flat array, slots by a hash of the grid cell. Cells that
// share a slot only add candidates, which every caller checks by distance; an item is
// listed once per slot, in the order added. A box too large for the grid's cells goes into a
// grid of cells kCoarser times as wide, and so on: a question then costs what the items near
// the point cost, however large the others are.
struct Grid {
  static constexpr double kCoarser = 16;
  // Coordinates are clamped to +-1e12, which a grid of cells this wide covers in few cells.
  static constexpr double kCoarsest = 1e11;
  static constexpr std::int64_t kMaxCover = 4096;  // grid cells of one item at most
  double size = 32;
  static std::uint64_t Key(std::int64_t ix, std::int64_t iy) {
    return (static_cast<std::uint64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iy);
  }
  std::int64_t Index(double v) const {
    // Not a number has no place; any cell answers for it, and the cast stays defined.
    const double clamped = std::isnan(v) ? 0 : std::clamp(v, -1e12, 1e12);
    return static_cast<std::int64_t>(std::floor(clamped / size));
  }
  // The grid cells a box covers, grown by the tolerance; nothing for a box so large that it
  // would fill the grid, which goes into the catch-all list instead.
  struct Cover {
    std::int64_t x0, y0, x1, y1;
    std::size_t Count() const { return static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1)); }
  };
  std::optional<Cover> Covers(const Box& b) const {
    const Cover cover{Index(b.x - kTolerance), Index(b.y - kTolerance),
                      Index(b.x + b.w + kTolerance), Index(b.y + b.h + kTolerance)};
    // Each side is checked before the product: coordinates near the clamp would overflow it.
    const std::int64_t columns = cover.x1 - cover.x0 + 1, rows = cover.y1 - cover.y0 + 1;
    if (columns > kMaxCover || rows > kMaxCover || columns * rows > kMaxCover) return std::nullopt;
    return cover;
  }
  Grid() = default;
  explicit Grid(double cellSize) : size(cellSize) {}
  void Add(const Box& b, std::size_t item) {
    const std::optional<Cover> cover = Covers(b);
    if (!cover) {
      if (size >= kCoarsest) {
        wide.push_back(item);
        return;
      }
      if (!coarser) coarser = std::make_unique<Grid>(size * kCoarser);
      coarser->Add(b, item);
      return;
    }
    // Items are kept in 32 bits, as the sealed array holds them.
    if (item >= kNoItem) throw std::length_error("too many grid items");
    runs.push_back({cover->x0, cover->y0, static_cast<std::uint32_t>(item),
                    static_cast<std::uint16_t>(cover->x1 - cover->x0),
                    static_cast<std::uint16_t>(cover->y1 - cover->y0)});
    entryCount += cover->Count();
  }
  // The slot of a grid cell, and of a point, in a grid of `entries` entries: a question
  // about the point lists the items with a cell in that slot (then the catch-all list), so
  // the same lists can be made without the grid.
  static std::size_t MaskFor(std::size_t entries) {
    std::size_t slots = 1;
    while (slots < entries) slots *= 2;
    return slots - 1;
  }
  static std::size_t SlotIn(std::size_t mask, std::int64_t ix, std::int64_t iy) {
    return Hashed(Key(ix, iy)) & mask;
  }
  std::size_t PointSlotIn(std::size_t slotMask, Pt p) const {
    return SlotIn(slotMask, Index(p.x), Index(p.y));
  }
  void Reserve(std::size_t count) { runs.reserve(count); }
  // Visits the items of the point's slot in the order added, then those of the coarser grids,
  // ascending. A visit that returns true ends the question.
  template <typename Visit>
  void Near(Pt p, Visit visit) const {
    const auto stop = [&](std::size_t item) {
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::size_t>, bool>)
        return visit(item);
      else
        return visit(item), false;
    };
    for (const std::uint32_t item : SlotItems(p))
      if (item != kNoItem && stop(item)) return;
    if (!coarser) {
      for (std::size_t item : wide)
        if (stop(item)) return;
      return;
    }
    // An item lies in one grid only; the coarser ones' items are merged into one ascending list.
    std::vector<std::size_t>& merged = merged_;
    merged.clear();
    for (const Grid* grid = coarser.get(); grid; grid = grid->coarser.get()) {
      for (const std::uint32_t item : grid->SlotItems(p))
        if (item != kNoItem) merged.push_back(item);
      merged.insert(merged.end(), grid->wide.begin(), grid->wide.end());
    }
    std::sort(merged.begin(), merged.end());
    for (std::size_t k = 0; k < merged.size(); ++k)
      if (stop(merged[k])) return;
  }
  // Asks for a later question's slot, then (nearer to it) for its items: a run of
  // questions then seldom waits for memory.
  void FetchSlot(Pt p) const {
    if (!sealed && !expected) Seal();
    if (sealed && !starts.empty()) __builtin_prefetch(&starts[SlotOf(p)]);
  }
  void FetchItems(Pt p) const {
    if (sealed && !starts.empty()) __builtin_prefetch(items.data() + starts[SlotOf(p)]);
  }
  // The points the next questions will be about, when they are few beside the entries:
  // only their slots are then laid out (each slot's list exactly as sealing gives it),
  // instead of every entry at a random place. A question about another point seals the
  // grid whole, so answers never depend on this.
  void Expect(const std::vector<Pt>& points) const {
    if (coarser) coarser->Expect(points);
    if (sealed || entryCount == 0 || entryCount >= UINT32_MAX || 8 * points.size() > entryCount)
      return;
    SizeSlots();
    const std::size_t words = (mask >> 6) + 1;
    askedBits.assign(words, 0);
    for (Pt p : points) {
      const std::size_t slot = SlotOf(p);
      askedBits[slot >> 6] |= std::uint64_t{1} << (slot & 63);
    }
    askedRank.assign(words, 0);
    std::uint32_t asked = 0;
    for (std::size_t w = 0; w < words; ++w) {
      askedRank[w] = asked;
      asked += static_cast<std::uint32_t>(std::popcount(askedBits[w]));
    }
    starts.assign(std::size_t{asked} + 1, 0);
    EachSlot([&](std::size_t slot, std::uint32_t) {
      if (Expects(slot)) ++starts[RankOf(slot) + 1];
    });
    for (std::size_t a = 0; a < asked; ++a) starts[a + 1] += starts[a];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    items.assign(starts.back(), kNoItem);
    EachSlot([&](std::size_t slot, std::uint32_t item) {
      if (!Expects(slot)) return;
      const std::size_t at = RankOf(slot);
      if (next[at] > starts[at] && items[next[at] - 1] == item) return;
      items[next[at]++] = item;
    });
    expected = true;
  }

 public:
  std::vector<std::size_t> wide;  // items too large even for the coarsest grid
  std::unique_ptr<Grid> coarser;

 private:
  // The items listed in the point's slot (kNoItem marks a place left empty).
  std::span<const std::uint32_t> SlotItems(Pt p) const {
    if (!sealed && !(expected && Expects(SlotOf(p)))) Seal();
    if (sealed) {
      if (starts.empty()) return {};
      const std::size_t slot = SlotOf(p);
      return std::span<const std::uint32_t>(items).subspan(starts[slot],
                                                           starts[slot + 1] - starts[slot]);
    }
    const std::size_t at = RankOf(SlotOf(p));
    return std::span<const std::uint32_t>(items).subspan(starts[at], starts[at + 1] - starts[at]);
  }
  struct Run {
    std::int64_t x0, y0;
    std::uint32_t item;
    std::uint16_t dx, dy;  // the run covers x0..x0+dx, y0..y0+dy
  };
  std::size_t SlotOf(Pt p) const { return Slot(Key(Index(p.x), Index(p.y))); }
  static std::size_t Hashed(std::uint64_t key) {
    return static_cast<std::size_t>(tw::hash::Mix(key));
  }
  std::size_t Slot(std::uint64_t key) const { return Hashed(key) & mask; }
  template <typename Each>
  void EachSlot(Each each) const {
    for (const Run& run : runs)
      for (std::int64_t ix = run.x0; ix <= run.x0 + run.dx; ++ix)
        for (std::int64_t iy = run.y0; iy <= run.y0 + run.dy; ++iy)
          each(Slot(Key(ix, iy)), run.item);
  }
  bool Expects(std::size_t slot) const { return (askedBits[slot >> 6] >> (slot & 63)) & 1; }
  std::size_t RankOf(std::size_t slot) const {
    const std::uint64_t below = askedBits[slot >> 6] & ((std::uint64_t{1} << (slot & 63)) - 1);
    return askedRank[slot >> 6] + static_cast<std::size_t>(std::popcount(below));
  }
  void SizeSlots() const { mask = MaskFor(entryCount); }
  void Seal() const {
    sealed = true;
    expected = false;
    askedBits = {};
    askedRank = {};
    if (entryCount == 0) {
      starts = {};
      items = {};
      return;
    }
    // Places are kept in 32 bits, half the memory of 64-bit ones.
    if (entryCount >= UINT32_MAX) throw std::length_error("too many grid entries");
    SizeSlots();
    const std::size_t slots = mask + 1;
    starts.assign(slots + 1, 0);
    EachSlot([&](std::size_t slot, std::uint32_t) { ++starts[slot + 1]; });
    for (std::size_t s = 0; s < slots; ++s) starts[s + 1] += starts[s];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    items.assign(entryCount, kNoItem);
    EachSlot([&](std::size_t slot, std::uint32_t item) {
      // An item's cells are added together, so a repeat in a slot is its last entry.
      if (next[slot] > starts[slot] && items[next[slot] - 1] == item) return;
      items[next[slot]++] = item;
    });
    runs = {};
  }

  static constexpr std::uint32_t kNoItem = UINT32_MAX;
  mutable std::vector<Run> runs;
  std::size_t entryCount = 0;
  mutable std::vector<std::uint32_t> starts, items;
  mutable std::size_t mask = 0;
  mutable bool sealed = false;
  // While only expected points are laid out: which slots (a bit each) and, by the count of
  // expected slots before each word, where a slot's list is in starts.
  mutable bool expected = false;
  mutable std::vector<std::uint64_t> askedBits;
  mutable std::vector<std::uint32_t> askedRank;
  mutable std::vector<std::size_t> merged_;  // reused by each question
};

// For each of some points, the items of a grid's question about it: those of the point's
// slot, then the catch-all ones.
struct Listed {
  std::vector<std::uint32_t> rankOfPoint;    // by point: its slot's number, if any lists
  std::vector<std::uint32_t> starts, items;  // by slot's number
  std::vector<std::size_t> wide;
  std::unique_ptr<Listed> coarser;  // the items too large for this grid's cells, as Grid keeps
  std::span<const std::uint32_t> Of(std::size_t point) const {
    if (rankOfPoint.empty()) return {};
    const std::uint32_t rank = rankOfPoint[point];
    return std::span<const std::uint32_t>(items).subspan(starts[rank],
                                                         starts[rank + 1] - starts[rank]);
  }
  // The point's items in the order Grid::Near gives them: its slot's, then the coarser ones
  // ascending.
  // A visit that returns true ends it, as in Grid::Near.
  template <typename Visit>
  void Each(std::size_t point, Visit visit) const {
    const auto stop = [&](std::size_t item) {
      if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::size_t>, bool>)
        return visit(item);
      else
        return visit(item), false;
    };
    for (const std::uint32_t item : Of(point))
      if (stop(item)) return;
    std::vector<std::size_t> merged(wide.begin(), wide.end());
    for (const Listed* level = coarser.get(); level; level = level->coarser.get()) {
      merged.insert(merged.end(), level->Of(point).begin(), level->Of(point).end());
      merged.insert(merged.end(), level->wide.begin(), level->wide.end());
    }
    if (coarser) std::sort(merged.begin(), merged.end());
    for (const std::size_t item : merged)
      if (stop(item)) return;
  }
};

// Items with their boxes, given as ListedNear's `eachBox` asks.
struct EachListedBox {
  const std::vector<std::pair<std::size_t, Box>>& boxes;
  template <typename Visit>
  void operator()(const Visit& visit) const {
    for (const auto& [item, box] : boxes) visit(item, box);
  }
};

// The slots that some points fall in, in a grid slotted by `mask`: a bit each, and by the
// count of such slots before each word, each one numbered among them.
class AskedSlots {
 public:
  AskedSlots(const Grid& grid, const std::vector<Pt>& points, std::size_t slotMask);
  bool Has(std::size_t slot) const { return ((asked_[slot >> 6] >> (slot & 63)) & 1) != 0; }
  std::uint32_t RankOf(std::size_t slot) const {
    const std::uint64_t below = asked_[slot >> 6] & ((std::uint64_t{1} << (slot & 63)) - 1);
    return rankBefore_[slot >> 6] + static_cast<std::uint32_t>(std::popcount(below));
  }
  std::uint32_t Count() const { return count_; }

  const std::size_t mask;

 private:
  std::vector<std::uint64_t> asked_;
  std::vector<std::uint32_t> rankBefore_;
  std::uint32_t count_ = 0;
};

// Turns the (slot's number, item) pairs found, in the order found, into the lists of each
// slot; an item with two cells in one slot is listed once.
void ListBySlot(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found,
                std::uint32_t slots, Listed& listed);

// For each point, the items a grid question about it would list, in the same order (the
// items with a cell in the point's slot, ascending, each once; then the catch-all ones),
// found by two walks over the items instead of a grid of all of them: a drawing has far fewer
// junction dots than pins and segments. The lists are kept once for each slot that points
// fall in, as the grid keeps them, so that many points in one slot cost no more memory.
// `eachBox(visit)` gives visit(item, box) in item order.
template <class EachBox>
Listed ListedNear(const Grid& grid, const std::vector<Pt>& points, EachBox eachBox) {
  Listed listed;
  if (points.empty()) return listed;
  std::size_t entries = 0;
  std::vector<std::pair<std::size_t, Box>> large;  // for the coarser grid
  eachBox([&](std::size_t item, const Box& box) {
    const std::optional<Grid::Cover> cover = grid.Covers(box);
    if (!cover) {
      if (grid.size >= Grid::kCoarsest)
        listed.wide.push_back(item);
      else
        large.emplace_back(item, box);
      return;
    }
    // The same limits as the grid's.
    if (item >= UINT32_MAX) throw std::length_error("too many grid items");
    entries += cover->Count();
  });
  if (!large.empty()) {
    const Grid coarse(grid.size * Grid::kCoarser);
    listed.coarser = std::make_unique<Listed>(ListedNear(coarse, points, EachListedBox{large}));
  }
  if (entries == 0) return listed;
  if (entries >= UINT32_MAX) throw std::length_error("too many grid entries");
  const AskedSlots asked(grid, points, Grid::MaskFor(entries));
  listed.rankOfPoint.reserve(points.size());
  for (Pt p : points) listed.rankOfPoint.push_back(asked.RankOf(grid.PointSlotIn(asked.mask, p)));
  // At most one entry for each cell of an item, as in the grid.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // slot's number, item
  eachBox([&](std::size_t item, const Box& box) {
    const std::optional<Grid::Cover> cover = grid.Covers(box);
    if (!cover) return;
    for (std::int64_t ix = cover->x0; ix <= cover->x1; ++ix)
      for (std::int64_t iy = cover->y0; iy <= cover->y1; ++iy) {
        const std::size_t slot = Grid::SlotIn(asked.mask, ix, iy);
        if (!asked.Has(slot)) continue;
        found.emplace_back(asked.RankOf(slot), static_cast<std::uint32_t>(item));
      }
  });
  ListBySlot(found, asked.Count(), listed);
  return listed;
}

}  // namespace drafton::drawio::detail
