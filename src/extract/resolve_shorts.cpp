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

// The record of the short under `name`, made empty when there is none yet.
ShortCCT& RecordOf(KeyedCollection<ShortCCT>& shorts, const std::string& name) {
  if (ShortCCT* existing = shorts.Find(name)) return *existing;
  auto synthetic = std::make_unique<ShortCCT>();
  synthetic->szShapeName = name;
  return shorts.Add(name, std::move(synthetic));
}

}  // namespace

void JoinSharedPointsPairwise(KeyedCollection<ShortCCT>& shorts, const Component& element) {
  const std::int32_t n = element.iConnectionCount;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      if (element.GetConPt(i) == element.GetConPt(j)) JoinPins(shorts, element, i, j);
    }
  }
}

// The pairwise joins give the shape at each pin of a point a short holding the shapes at
// every later pin of that point: k pins make k(k-1)/2 entries. Here the first pin's short
// gets them all, which joins the group when it is walked. A later pin's short that comes
// after it in the walk finds its shapes already joined, so its entries would change no
// number and are left out; the short itself is still made when the pairwise joins make
// it, so that the walk order of every short stays the same. A short that comes earlier in
// the walk gets its entries as the pairwise joins give them.
void JoinSharedPointsByGroups(KeyedCollection<ShortCCT>& shorts, const Component& element) {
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
    const std::size_t place = placeInGroup[static_cast<std::size_t>(i)];
    if (place + 1 == group.size()) continue;  // no later pin at this point
    ShortCCT& record = RecordOf(shorts, element.GetNode(i));
    if (place > 0 &&
        shorts.PositionOf(element.GetNode(i)) >= shorts.PositionOf(element.GetNode(group.front())))
      continue;
    for (std::size_t k = place + 1; k < group.size(); ++k)
      record.AddNode(record.iConnectionCount + 1, element.GetNode(group[k]));
  }
}

void SortPins(RunContext& ctx) {
  for (Component& element : ctx.Model.Components) element.SortByConPt();
}

void AddSharedPointShorts(RunContext& ctx) {
  auto& shorts = ctx.Model.ShortCircuits;
  for (const Component& element : ctx.Model.Components) {
    if (element.iConnectionCount <= kPairwisePinLimit) {
      JoinSharedPointsPairwise(shorts, element);
    } else {
      JoinSharedPointsByGroups(shorts, element);
    }
  }
}

}  // namespace tw::resolve
