#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extract/resolve_steps.h"

namespace tw::resolve {
namespace {

// Joins the shape at pin j to the shape at pin i through the short recorded under pin i's
// shape, made here when there is none yet.
void JoinPins(KeyedCollection<ShortCCT>& shorts, const Component& element, std::int32_t i,
              std::int32_t j) {
  const std::string& lower = element.GetNode(i);
  if (ShortCCT* existing = shorts.Find(lower)) {
    existing->AddNode(existing->iConnectionCount + 1, element.GetNode(j));
    return;
  }
  auto synthetic = std::make_unique<ShortCCT>();
  synthetic->szShapeName = lower;
  synthetic->AddNode(1, element.GetNode(j));
  shorts.Add(lower, std::move(synthetic));
}

void JoinPairwise(KeyedCollection<ShortCCT>& shorts, const Component& element) {
  const std::int32_t n = element.iConnectionCount;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (element.GetConPt(i) == element.GetConPt(j)) JoinPins(shorts, element, i, j);
    }
  }
}

// The pairs of JoinPairwise in the same order (i rising, then j rising), found through
// the pins grouped by point instead of comparing every pair.
void JoinByPointGroups(KeyedCollection<ShortCCT>& shorts, const Component& element) {
  const std::int32_t n = element.iConnectionCount;
  std::unordered_map<std::string_view, std::vector<std::int32_t>> pinsAt;
  std::vector<const std::vector<std::int32_t>*> groupOf(static_cast<std::size_t>(n) + 1);
  std::vector<std::size_t> placeInGroup(static_cast<std::size_t>(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    auto& group = pinsAt[element.GetConPt(i)];
    placeInGroup[static_cast<std::size_t>(i)] = group.size();
    group.push_back(i);
    groupOf[static_cast<std::size_t>(i)] = &group;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto& group = *groupOf[static_cast<std::size_t>(i)];
    for (std::size_t k = placeInGroup[static_cast<std::size_t>(i)] + 1; k < group.size(); ++k)
      JoinPins(shorts, element, i, group[k]);
  }
}

}  // namespace

void SortPins(RunContext& ctx) {
  for (Component& element : ctx.Model.Components) element.SortByConPt();
}

void AddSharedPointShorts(RunContext& ctx) {
  auto& shorts = ctx.Model.ShortCircuits;
  for (const Component& element : ctx.Model.Components) {
    if (element.iConnectionCount <= kPairwisePinLimit) {
      JoinPairwise(shorts, element);
    } else {
      JoinByPointGroups(shorts, element);
    }
  }
}

}  // namespace tw::resolve
