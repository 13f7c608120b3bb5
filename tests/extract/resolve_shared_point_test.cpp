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
  std::int64_t entries;  // in all the shorts after the joins
};

template <typename Build, typename Join>
Resolved JoinAndName(Build build, Join join) {
  testing::TestRun run;
  Circuit& model = run.ctx.model;
  build(model);
  resolve::SortPins(model);
  for (const Component& element : model.components) join(model.shortCircuits, element);
  Resolved out{false, {}, {}, 0};
  for (const ShortCircuit& joiner : model.shortCircuits)
    out.entries += static_cast<std::int64_t>(joiner.gluedShapes.size());
  const Reporter report(run.ctx);
  const resolve::ResolveJob job{model, run.ctx.options, report};
  out.numbered = !resolve::NumberNodes(job) && !resolve::NameNodes(job);
  for (const Node& node : model.nodes) out.numbers.push_back(node.internalNodeNum);
  out.names = MapNames(model);
  return out;
}

// The linear joins must number and name every node exactly as the pairwise ones do, also
// where shorts already stand under the shapes at a point and names differ in letter case.
TEST(SharedPointJoins, GroupsGiveThePairwiseNumbersAndNames) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    const auto build = [seed](Circuit& model) { BuildRandomModel(model, seed); };
    const Resolved pairwise = JoinAndName(build, resolve::JoinSharedPointsPairwise);
    const Resolved grouped = JoinAndName(build, resolve::JoinSharedPointsByGroups);
    ASSERT_EQ(grouped.numbered, pairwise.numbered) << "seed " << seed;
    ASSERT_EQ(grouped.numbers, pairwise.numbers) << "seed " << seed;
    ASSERT_EQ(grouped.names, pairwise.names) << "seed " << seed;
  }
}

// Wires W0..W(n-1) all on one point of one element. `chained` gives every wire after the
// first a short holding the wire before it, made before the element (as loose wires ending
// on a pin leave them), so the later wires' shorts come first in the walk; `backwards`
// makes those shorts from the last wire down.
void BuildCrowdedPoint(Circuit& model, int wires, bool chained, bool backwards) {
  ModelBuilder build(model);
  const auto wire = [](int w) { return "W" + std::to_string(w); };
  std::vector<Pin> pins;
  for (int w = 0; w < wires; ++w) {
    build.Wire(wire(w), w % 97 == 5 ? "L" : "");
    pins.push_back({"Connections.X1", wire(w)});
  }
  for (int k = 1; chained && k < wires; ++k) {
    const int w = backwards ? wires - k : k;
    build.Short(wire(w), {wire(w - 1)});
  }
  pins.push_back({"Connections.X2", "W0"});
  build.Element("E", "R1", "1k", pins);
}

// Hundreds of wires on one point: the joins add one entry per wire, not one per pair,
// whichever shorts stand under the wires and wherever the walk meets them.
TEST(SharedPointJoins, ManyWiresOnOnePointMakeLinearlyManyEntries) {
  constexpr int kWires = 400;
  struct Case {
    const char* label;
    bool chained, backwards;
  };
  for (const Case& c :
       {Case{"no shorts", false, false}, Case{"later wires walked first", true, false},
        Case{"walked from the last wire down", true, true}}) {
    SCOPED_TRACE(c.label);
    const auto build = [&c](Circuit& model) {
      BuildCrowdedPoint(model, kWires, c.chained, c.backwards);
    };
    const std::int64_t before = c.chained ? kWires - 1 : 0;
    const Resolved grouped = JoinAndName(build, resolve::JoinSharedPointsByGroups);
    EXPECT_LE(grouped.entries - before, kWires);
    const Resolved pairwise = JoinAndName(build, resolve::JoinSharedPointsPairwise);
    ASSERT_TRUE(pairwise.numbered);
    EXPECT_EQ(grouped.numbered, pairwise.numbered);
    EXPECT_EQ(grouped.numbers, pairwise.numbers);
    EXPECT_EQ(grouped.names, pairwise.names);
  }
}

}  // namespace
}  // namespace tw
