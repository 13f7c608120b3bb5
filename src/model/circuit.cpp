#include "model/circuit.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "model/text.h"

namespace tw {
namespace {

template <typename T>
void SizeAndStore(std::vector<T>& list, std::int32_t i, T value) {
  if (i < 0) throw std::out_of_range("negative list index");
  list.resize(static_cast<std::size_t>(i) + 1);
  list[static_cast<std::size_t>(i)] = std::move(value);
}

template <typename T>
const T& EntryAt(const std::vector<T>& list, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size())
    throw std::out_of_range("list index out of range");
  return list[static_cast<std::size_t>(i)];
}

}  // namespace

void Component::AddNode(std::int32_t i, const std::string& szName) {
  SizeAndStore(szNodes, i, szName);
  iConnectionCount = i;
}

void Component::AddResNode(std::int32_t i, std::int32_t iResNodeNum) {
  SizeAndStore(iResNodes, i, iResNodeNum);
  iResNodeCount = i;
}

void Component::AddConPt(std::int32_t i, const std::string& szName) {
  SizeAndStore(szConPts, i, szName);
}

const std::string& Component::GetConPt(std::int32_t i) const { return EntryAt(szConPts, i); }
const std::string& Component::GetNode(std::int32_t i) const { return EntryAt(szNodes, i); }
std::int32_t Component::GetResNode(std::int32_t i) const { return EntryAt(iResNodes, i); }

// The insertion sort of the original stops at j = 1, so its "A" sentinel never decides
// anything: any stable ordinal sort gives the same order.
void Component::SortByConPt() {
  const auto n = static_cast<std::size_t>(std::max<std::int32_t>(iConnectionCount, 0));
  if (n < 2) return;
  if (szConPts.size() <= n) szConPts.resize(n + 1);  // pins recorded without a point
  if (szNodes.size() <= n) szNodes.resize(n + 1);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{1});
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return CompareUtf16(szConPts[a], szConPts[b]) < 0;
  });
  std::vector<std::string> conPts(n), nodes(n);
  for (std::size_t k = 0; k < n; ++k) {
    conPts[k] = std::move(szConPts[order[k]]);
    nodes[k] = std::move(szNodes[order[k]]);
  }
  for (std::size_t k = 0; k < n; ++k) {
    szConPts[k + 1] = std::move(conPts[k]);
    szNodes[k + 1] = std::move(nodes[k]);
  }
}

void Component::ModPotNode() {
  iResNodes.at(1) = iResNodes.at(2);
  iResNodes.at(2) = iResNodes.at(3);
  iResNodeCount = 2;
  iResNodes.resize(3);
}

void ShortCCT::AddNode(std::int32_t i, const std::string& szName) {
  SizeAndStore(szNodes, i, szName);
  iConnectionCount = i;
}

const std::string& ShortCCT::GetNode(std::int32_t i) const { return EntryAt(szNodes, i); }

std::string NodeMapKey(std::int32_t internalNodeNum) {
  std::string key(1, ' ');
  key += std::to_string(internalNodeNum);
  return key;
}

void Circuit::Clear() {
  Components.Clear();
  ShortCircuits.Clear();
  Nodes.Clear();
  NodeMaps.Clear();
}

}  // namespace tw
