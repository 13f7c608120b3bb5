#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "extract/resolve_model.h"
#include "extract/resolve_steps.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::MapNames;
using testing::ModelBuilder;
using testing::Pin;

// A random small circuit: wires (some named in another letter case by the pins), real
// shorts, and elements whose pins crowd onto a few points. Built twice from one seed it
// gives two equal models.
void BuildRandomModel(Circuit& model, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  ModelBuilder build(model);
  const int wires = 2 + pick(7);
  for (int w = 0; w < wires; ++w) build.Wire("W" + std::to_string(w), pick(4) == 0 ? "L" : "");
  const auto anyShape = [&] {
    const std::string name = "W" + std::to_string(pick(wires));
    return pick(5) == 0 ? "w" + name.substr(1) : name;
  };
  for (int s = pick(3); s > 0; --s) {
    std::vector<std::string> members;
    for (int m = pick(3); m >= 0; --m) members.push_back(anyShape());
    // A short under a wire's own name, as an earlier element's shared point leaves it.
    const std::string name =
        pick(2) == 0 ? "J" + std::to_string(s) : "W" + std::to_string(pick(wires));
    if (!model.shortCircuits.Contains(name)) build.Short(name, members);
  }
  for (int e = 1 + pick(3); e > 0; --e) {
    std::vector<Pin> pins;
    for (int p = 2 + pick(9); p > 0; --p) {
      const std::string point = std::string("Connections.X") + static_cast<char>('1' + pick(3));
      pins.push_back({point, pick(6) == 0 && model.shortCircuits.Count() > 0
                                 ? model.shortCircuits.At(0).shapeName
                                 : anyShape()});
    }
    build.Element("E" + std::to_string(e), "R" + std::to_string(e), "1k", pins);
  }
}

struct Resolved {
  bool numbered;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> names;
};

template <typename Join>
Resolved JoinAndName(std::uint32_t seed, Join join) {
  testing::TestRun run;
  Circuit& model = run.ctx.model;
  BuildRandomModel(model, seed);
  resolve::SortPins(model);
  for (const Component& element : model.components) join(model.shortCircuits, element);
  const Reporter report(run.ctx);
  const resolve::ResolveJob job{model, run.ctx.options, report};
  Resolved out{!resolve::NumberNodes(job) && !resolve::NameNodes(job), {}, {}};
  for (const Node& node : model.nodes) out.numbers.push_back(node.internalNodeNum);
  out.names = MapNames(model);
  return out;
}

// The linear joins must number and name every node exactly as the pairwise ones do, also
// where shorts already stand under the shapes at a point and names differ in letter case.
TEST(SharedPointJoins, GroupsGiveThePairwiseNumbersAndNames) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    const Resolved pairwise = JoinAndName(seed, resolve::JoinSharedPointsPairwise);
    const Resolved grouped = JoinAndName(seed, resolve::JoinSharedPointsByGroups);
    ASSERT_EQ(grouped.numbered, pairwise.numbered) << "seed " << seed;
    ASSERT_EQ(grouped.numbers, pairwise.numbers) << "seed " << seed;
    ASSERT_EQ(grouped.names, pairwise.names) << "seed " << seed;
  }
}

// Thousands of wires on one point: the shorts hold one entry per wire, not one per pair.
TEST(SharedPointJoins, ManyWiresOnOnePointMakeLinearlyManyEntries) {
  Circuit model;
  ModelBuilder build(model);
  constexpr int kWires = 3000;
  std::vector<Pin> pins;
  for (int w = 0; w < kWires; ++w) {
    build.Wire("W" + std::to_string(w));
    pins.push_back({"Connections.X1", "W" + std::to_string(w)});
  }
  build.Element("E", "R1", "1k", pins);
  resolve::JoinSharedPointsByGroups(model.shortCircuits, model.components.At(0));
  std::int64_t entries = 0;
  for (const ShortCircuit& joiner : model.shortCircuits)
    entries += static_cast<std::int64_t>(joiner.gluedShapes.size());
  EXPECT_EQ(entries, kWires - 1);
}

}  // namespace
}  // namespace tw
