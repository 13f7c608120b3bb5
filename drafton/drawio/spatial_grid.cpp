#include "drafton/drawio/spatial_grid.h"

namespace drafton::drawio::detail {

AskedSlots::AskedSlots(const Grid& grid, const std::vector<Pt>& points, std::size_t slotMask)
    : mask(slotMask) {
  const std::size_t words = (mask >> 6) + 1;
  asked_.assign(words, 0);
  for (Pt p : points) {
    const std::size_t slot = grid.PointSlotIn(mask, p);
    asked_[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  }
  rankBefore_.assign(words, 0);
  for (std::size_t w = 0; w < words; ++w) {
    rankBefore_[w] = count_;
    count_ += static_cast<std::uint32_t>(std::popcount(asked_[w]));
  }
}

void ListBySlot(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found,
                std::uint32_t slots, Listed& listed) {
  listed.starts.assign(std::size_t{slots} + 1, 0);
  for (const auto& entry : found) ++listed.starts[entry.first + 1];
  for (std::size_t r = 0; r < slots; ++r) listed.starts[r + 1] += listed.starts[r];
  listed.items.resize(found.size());
  {
    std::vector<std::uint32_t> next(listed.starts.begin(), listed.starts.end() - 1);
    for (const auto& entry : found) listed.items[next[entry.first]++] = entry.second;
  }
  std::size_t kept = 0, begin = 0;
  for (std::size_t r = 0; r < slots; ++r) {
    const std::size_t end = listed.starts[r + 1];
    listed.starts[r] = static_cast<std::uint32_t>(kept);
    for (std::size_t t = begin; t < end; ++t)
      if (t == begin || listed.items[t] != listed.items[kept - 1])
        listed.items[kept++] = listed.items[t];
    begin = end;
  }
  listed.starts[slots] = static_cast<std::uint32_t>(kept);
  listed.items.resize(kept);
}

}  // namespace drafton::drawio::detail
