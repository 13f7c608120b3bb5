#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace drafton::drawio::detail {

// Which of the wires a drawing implies are made where many items meet at one place: every
// join while both items have had fewer than kEveryJoin, and beyond that only those that
// connect what no join made so far connects. A thousand wires bent over each other at one
// spot then cost a thousand joins, not a million, and join the same items.
class JoinLimit {
 public:
  static constexpr std::uint32_t kEveryJoin = 16;

  explicit JoinLimit(std::size_t items) : parent_(items), joins_(items, 0) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  bool Wanted(std::size_t a, std::size_t b) {
    if (joins_[a] < kEveryJoin && joins_[b] < kEveryJoin) return true;
    return Root(a) != Root(b);
  }
  bool Connected(std::size_t a, std::size_t b) { return Root(a) == Root(b); }
  void Made(std::size_t a, std::size_t b) {
    parent_[Root(a)] = Root(b);
    ++joins_[a];
    ++joins_[b];
  }

 private:
  std::size_t Root(std::size_t item) {
    while (parent_[item] != item) item = parent_[item] = parent_[parent_[item]];
    return item;
  }
  std::vector<std::size_t> parent_;
  std::vector<std::uint32_t> joins_;
};

}  // namespace drafton::drawio::detail
