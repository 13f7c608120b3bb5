// The draw.io reader's lookups by place: the grid, the lists made without it for junction
// dots, and touching pins, each against a plain search over every item. The glue found on a
// page, and the order made-up wires come in, rest on these answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "drafton/drawio/geometry.h"
#include "drafton/drawio/spatial_grid.h"

namespace drafton::drawio::detail {
namespace {

using ::testing::ElementsAreArray;

// Boxes and points on a coarse raster, so that many share grid cells and slots; some boxes
// long enough to have two grid cells in one slot, and a few so large that they go into the
// catch-all list.
struct Scene {
  std::vector<Box> boxes;
  std::vector<Pt> points;
};

Scene RandomScene(unsigned seed, std::size_t boxCount, std::size_t pointCount) {
  std::mt19937 random(seed);
  const auto coordinate = [&] {
    return 4.0 * std::uniform_int_distribution<int>(-40, 200)(random);
  };
  const auto extent = [&] { return 2.0 * std::uniform_int_distribution<int>(0, 40)(random); };
  Scene scene;
  for (std::size_t k = 0; k < boxCount; ++k) {
    if (k % 50 == 7)
      scene.boxes.push_back({coordinate(), coordinate(), 5000, 3000});
    else if (k % 10 == 3)  // many grid cells, some of them in one slot
      scene.boxes.push_back({coordinate(), coordinate(), 1000, 200});
    else if (k % 3 == 0)
      scene.boxes.push_back({coordinate(), coordinate(), 0, 0});
    else
      scene.boxes.push_back({coordinate(), coordinate(), extent(), extent()});
  }
  for (std::size_t k = 0; k < pointCount; ++k) scene.points.push_back({coordinate(), coordinate()});
  return scene;
}

Grid GridOf(const Scene& scene) {
  Grid grid;
  grid.Reserve(scene.boxes.size());
  for (std::size_t item = 0; item < scene.boxes.size(); ++item) grid.Add(scene.boxes[item], item);
  return grid;
}

std::vector<std::size_t> Answer(const Grid& grid, Pt p) {
  std::vector<std::size_t> items;
  grid.Near(p, [&](std::size_t item) { items.push_back(item); });
  return items;
}

TEST(DrawioGrid, ListsEveryBoxThatReachesAPointOnceInTheOrderAdded) {
  const Scene scene = RandomScene(1, 400, 300);
  const Grid grid = GridOf(scene);
  for (Pt p : scene.points) {
    const std::vector<std::size_t> items = Answer(grid, p);
    for (std::size_t item = 0; item < scene.boxes.size(); ++item) {
      const std::size_t count =
          static_cast<std::size_t>(std::count(items.begin(), items.end(), item));
      if (scene.boxes[item].Contains(p, kTolerance)) {
        EXPECT_EQ(count, 1u) << item;
      } else {
        EXPECT_LE(count, 1u) << item;
      }
    }
    // The slot's items in the order added, then those too large for its cells, ascending.
    const auto large = std::find_if(items.begin(), items.end(), [&](std::size_t item) {
      return !grid.Covers(scene.boxes[item]);
    });
    EXPECT_TRUE(std::is_sorted(items.begin(), large));
    EXPECT_TRUE(std::is_sorted(large, items.end()));
    EXPECT_TRUE(std::none_of(items.begin(), large,
                             [&](std::size_t item) { return !grid.Covers(scene.boxes[item]); }));
    EXPECT_TRUE(std::none_of(large, items.end(), [&](std::size_t item) {
      return grid.Covers(scene.boxes[item]).has_value();
    }));
  }
}

// Large boxes far from a point are not asked about: a question costs what the items near it
// cost. Boxes of every size up to the clamp, ten thousand pixels apart.
TEST(DrawioGrid, LargeBoxesFarAwayAreNotListed) {
  Grid grid;
  std::vector<Box> boxes;
  for (int k = 0; k < 600; ++k) {
    const double side = k % 3 == 0 ? 3000 : k % 3 == 1 ? 9000 : 1e8;
    boxes.push_back({k * (k % 3 == 2 ? 1e9 : 1e4), 0, side, side});
    grid.Add(boxes.back(), boxes.size() - 1);
  }
  for (std::size_t item : {0u, 1u, 2u, 301u, 599u}) {
    const std::vector<std::size_t> items = Answer(grid, boxes[item].Centre());
    EXPECT_THAT(items, ::testing::Contains(item));
    EXPECT_LE(items.size(), 4u) << item;
  }
  EXPECT_TRUE(grid.wide.empty());
}

TEST(DrawioGrid, ExpectedPointsGetTheSealedGridsAnswers) {
  const Scene scene = RandomScene(2, 2000, 40);
  const Grid sealed = GridOf(scene);
  const Grid expecting = GridOf(scene);
  expecting.Expect(scene.points);
  for (Pt p : scene.points) EXPECT_EQ(Answer(expecting, p), Answer(sealed, p));
  // A point it was not told of seals it whole; the answers stay the same.
  const Pt other{-1000, 77};
  EXPECT_EQ(Answer(expecting, other), Answer(sealed, other));
  for (Pt p : scene.points) EXPECT_EQ(Answer(expecting, p), Answer(sealed, p));
}

TEST(DrawioGrid, ListsMadeWithoutTheGridMatchItsAnswers) {
  struct Case {
    unsigned seed;
    std::size_t boxes, points;
  };
  for (const Case& c : {Case{3, 0, 10}, Case{4, 300, 0}, Case{5, 300, 200}, Case{6, 40, 500}}) {
    const Scene scene = RandomScene(c.seed, c.boxes, c.points);
    const Grid grid = GridOf(scene);
    const Listed listed = ListedNear(grid, scene.points, [&](const auto& visit) {
      for (std::size_t item = 0; item < scene.boxes.size(); ++item) visit(item, scene.boxes[item]);
    });
    for (std::size_t k = 0; k < scene.points.size(); ++k) {
      std::vector<std::size_t> items;
      listed.Each(k, [&](std::size_t item) { items.push_back(item); });
      EXPECT_EQ(items, Answer(grid, scene.points[k])) << "seed " << c.seed << ", point " << k;
    }
  }
}

// Every later pin of another cell within the tolerance, found by trying every pair.
std::vector<std::vector<std::uint32_t>> TouchingByEveryPair(const std::vector<PlacedPin>& pins) {
  std::vector<std::vector<std::uint32_t>> partners(pins.size());
  for (std::size_t a = 0; a < pins.size(); ++a)
    for (std::size_t b = a + 1; b < pins.size(); ++b)
      if (pins[a].cell != pins[b].cell && Distance(pins[a].at, pins[b].at) <= kTolerance)
        partners[a].push_back(static_cast<std::uint32_t>(b));
  return partners;
}

void ExpectTouchingAsEveryPair(const std::vector<PlacedPin>& pins) {
  const Touching touching = TouchingPins(pins);
  const auto expected = TouchingByEveryPair(pins);
  ASSERT_EQ(touching.starts.size(), pins.size() + 1);
  for (std::size_t k = 0; k < pins.size(); ++k) {
    const std::vector<std::uint32_t> found(touching.partners.begin() + touching.starts[k],
                                           touching.partners.begin() + touching.starts[k + 1]);
    EXPECT_THAT(found, ElementsAreArray(expected[k])) << "pin " << k;
  }
}

TEST(DrawioTouchingPins, FindsThePairsThatEveryPairWouldFind) {
  std::mt19937 random(7);
  std::vector<PlacedPin> pins;
  // On a 2 px raster, so that many pins lie exactly the tolerance apart, across squares.
  for (std::size_t k = 0; k < 1500; ++k)
    pins.push_back({k / 3,
                    k % 3,
                    {2.0 * std::uniform_int_distribution<int>(-30, 60)(random),
                     2.0 * std::uniform_int_distribution<int>(-30, 60)(random)}});
  ExpectTouchingAsEveryPair(pins);
}

TEST(DrawioTouchingPins, EdgesOfReach) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectTouchingAsEveryPair({
      {0, 0, {0, 0}},
      {1, 0, {4, 0}},  // exactly the tolerance apart
      {2, 0, {8.0001, 0}},
      {3, 0, {0, 0}},  // just out of reach; the same place
      {3, 1, {0, 0}},  // the same cell's pins never touch
      {4, 0, {-8.5, -8.5}},
      {5, 0, {-6, -6}},  // in squares that meet at a corner
      {6, 0, {inf, 0}},
      {7, 0, {inf, 0}},  // off the page
      {8, 0, {nan, nan}},
      {9, 0, {1e300, 1e300}},  // not a number; far away
      {10, 0, {1e300, 1e300}},
  });
}

// The pins each pin is joined to, through any chain of pairs: its component, by the lowest pin.
std::vector<std::size_t> Components(std::size_t count,
                                    const std::vector<std::vector<std::uint32_t>>& partners) {
  std::vector<std::size_t> root(count);
  for (std::size_t k = 0; k < count; ++k) root[k] = k;
  const auto find = [&](std::size_t k) {
    while (root[k] != k) k = root[k] = root[root[k]];
    return k;
  };
  for (std::size_t a = 0; a < count; ++a)
    for (const std::uint32_t b : partners[a]) {
      const std::size_t ra = find(a), rb = find(b);
      root[std::max(ra, rb)] = std::min(ra, rb);
    }
  for (std::size_t k = 0; k < count; ++k) root[k] = find(k);
  return root;
}

// Many pins on one spot are joined with a pair for each pin, not for each pair of pins, and
// join what every pair would join: one cell's pins alone on a spot, beside a spot of many
// cells, a crowded spot far away and scattered pins.
TEST(DrawioTouchingPins, CrowdedSpotsJoinAsEveryPairWouldWithFewPairs) {
  std::vector<PlacedPin> pins;
  for (std::size_t k = 0; k < 40; ++k) pins.push_back({0, k, {0, 0}});  // one cell's pins
  for (std::size_t k = 0; k < 30; ++k) pins.push_back({1 + k, 0, {3, 0}});
  for (std::size_t k = 0; k < 60; ++k) pins.push_back({100 + k % 7, k, {100, 100}});
  for (std::size_t k = 0; k < 25; ++k) pins.push_back({200, k, {500, 500}});  // never touch
  pins.push_back({300, 0, {500, 503}});  // touches all 25 of cell 200
  std::mt19937 random(11);
  for (std::size_t k = 0; k < 200; ++k)
    pins.push_back({400 + k,
                    0,
                    {2.0 * std::uniform_int_distribution<int>(-5, 60)(random),
                     2.0 * std::uniform_int_distribution<int>(-5, 60)(random)}});
  const Touching touching = TouchingPins(pins);
  std::vector<std::vector<std::uint32_t>> found(pins.size());
  for (std::size_t k = 0; k < pins.size(); ++k) {
    for (std::size_t t = touching.starts[k]; t < touching.starts[k + 1]; ++t) {
      const std::uint32_t partner = touching.partners[t];
      EXPECT_GT(partner, k);
      EXPECT_NE(pins[partner].cell, pins[k].cell);
      EXPECT_LE(Distance(pins[partner].at, pins[k].at), kTolerance);
      found[k].push_back(partner);
    }
  }
  EXPECT_EQ(Components(pins.size(), found), Components(pins.size(), TouchingByEveryPair(pins)));
  EXPECT_LT(touching.partners.size(), 2 * pins.size());
}

}  // namespace
}  // namespace drafton::drawio::detail
