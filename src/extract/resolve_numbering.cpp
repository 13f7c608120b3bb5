#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extract/resolve_steps.h"

namespace tw::resolve {
namespace {

constexpr std::int32_t kNone = -1;

// The numbered groups of Nodes as a disjoint-set forest (union by size, path halving):
// each root carries its group's number and each number knows its group's root, so a
// merge renumbers a whole group at once instead of rescanning Nodes.
class NodeGroups {
 public:
  explicit NodeGroups(std::size_t nodeCount)
      : parent_(nodeCount, kNone), size_(nodeCount, 0), number_(nodeCount, 0) {}

  // 0 when the node has no number yet.
  std::int32_t NumberOf(std::int32_t node) {
    if (parent_[Slot(node)] == kNone) return 0;
    return number_[Slot(Root(node))];
  }

  // Gives a node that has no number yet the number `number`.
  void Assign(std::int32_t node, std::int32_t number) {
    std::int32_t& root = RootOfNumber(number);
    if (root == kNone) {
      root = node;
      parent_[Slot(node)] = node;
      size_[Slot(node)] = 1;
      number_[Slot(node)] = number;
    } else {
      parent_[Slot(node)] = root;
      ++size_[Slot(root)];
    }
  }

  // Every node carrying `from` takes `to`; `from` is left with no node.
  void Renumber(std::int32_t from, std::int32_t to) {
    if (from == to) return;
    const std::int32_t fromRoot = RootOfNumber(from);
    if (fromRoot == kNone) return;
    RootOfNumber(from) = kNone;
    std::int32_t root = fromRoot;
    if (const std::int32_t toRoot = RootOfNumber(to); toRoot != kNone) {
      const bool fromIsLarger = size_[Slot(fromRoot)] > size_[Slot(toRoot)];
      root = fromIsLarger ? fromRoot : toRoot;
      const std::int32_t child = fromIsLarger ? toRoot : fromRoot;
      parent_[Slot(child)] = root;
      size_[Slot(root)] += size_[Slot(child)];
    }
    number_[Slot(root)] = to;
    RootOfNumber(to) = root;
  }

  bool HasNumber(std::int32_t node) const { return parent_[Slot(node)] != kNone; }

 private:
  static std::size_t Slot(std::int32_t i) { return static_cast<std::size_t>(i); }

  std::int32_t Root(std::int32_t node) {
    while (parent_[Slot(node)] != node) {
      parent_[Slot(node)] = parent_[Slot(parent_[Slot(node)])];
      node = parent_[Slot(node)];
    }
    return node;
  }

  std::int32_t& RootOfNumber(std::int32_t number) {
    if (Slot(number) >= rootOfNumber_.size()) rootOfNumber_.resize(Slot(number) + 1, kNone);
    return rootOfNumber_[Slot(number)];
  }

  std::vector<std::int32_t> parent_;  // kNone: not numbered; a root is its own parent
  std::vector<std::int32_t> size_;
  std::vector<std::int32_t> number_;  // meaningful at roots
  std::vector<std::int32_t> rootOfNumber_;
};

class Numbering {
 public:
  explicit Numbering(const ResolveJob& job) : job_(job), groups_(job.model.nodes.Count()) {}

  // Step 3.
  StageOutcome NumberThroughShorts() {
    const auto& shorts = job_.model.shortCircuits;
    for (const ShortCircuit& joiner : shorts) {
      if (auto stop = NumberThroughShort(joiner)) {
        WriteNumbers();
        return stop;
      }
    }
    WriteNumbers();
    return std::nullopt;
  }

  // Step 4.
  void NumberRemainingNodes() {
    for (Node& node : job_.model.nodes) {
      if (node.internalNodeNum == 0) node.internalNodeNum = Issue();
    }
  }

 private:
  StageOutcome NumberThroughShort(const ShortCircuit& joiner) {
    const auto& glued = joiner.gluedShapes;
    probed_.clear();  // members the probe has looked up, reused by the walk
    std::int32_t probe = 0;
    for (std::size_t k = 0; k < glued.size() && probe == 0; ++k) {
      const std::int32_t member = IndexOf(joiner.PlaceOfGlued(k), glued[k]);
      if (member == kNone) return FailMember(glued[k]);
      probed_.push_back(member);
      probe = groups_.NumberOf(member);
    }

    const std::int32_t own = IndexOf(joiner.shapePlace, joiner.shapeName);
    if (own == kNone) return Fail(job_, text_id::kNotConnected, joiner.shapeName);
    std::int32_t current = groups_.NumberOf(own);
    if (current == 0) {
      current = probe != 0 ? probe : Issue();
      groups_.Assign(own, current);
    }

    for (std::size_t k = 0; k < glued.size(); ++k) {
      const std::int32_t member =
          k < probed_.size() ? probed_[k] : IndexOf(joiner.PlaceOfGlued(k), glued[k]);
      if (member == kNone) return FailMember(glued[k]);
      const std::int32_t m = groups_.NumberOf(member);
      if (m == 0) {
        groups_.Assign(member, current);
      } else {
        groups_.Renumber(current, m);
        current = m;
      }
    }
    return std::nullopt;
  }

  RunStop FailMember(const std::string& name) {
    HighlightShape(job_, name);  // first, so that the message shows with the shape highlighted
    return Fail(job_, text_id::kNotGlued, name);
  }

  std::int32_t IndexOf(Place place, const std::string& name) const {
    const std::size_t position = job_.model.nodes.PositionOf(place, name);
    return position == KeyedCollection<Node>::kAbsent ? kNone : static_cast<std::int32_t>(position);
  }

  // A number is issued together with its NodeMap.
  std::int32_t Issue() {
    const std::int32_t number = next_++;
    // The number is the NodeMap's place, by which FindNodeMap finds it.
    job_.model.nodeMaps.Add(NodeMapKey(number), number, NodeMap{number, NodeMap::kUnnamed});
    return number;
  }

  // The groups' numbers into the Nodes they hold, also after a failure, so that the
  // model shows what the merge had done up to there.
  void WriteNumbers() {
    auto& nodes = job_.model.nodes;
    for (std::size_t i = 0; i < nodes.Count(); ++i) {
      const auto node = static_cast<std::int32_t>(i);
      if (groups_.HasNumber(node)) nodes.At(i).internalNodeNum = groups_.NumberOf(node);
    }
  }

  const ResolveJob& job_;
  NodeGroups groups_;
  std::vector<std::int32_t> probed_;
  std::int32_t next_ = 1;
};

}  // namespace

StageOutcome NumberNodes(const ResolveJob& job) {
  Numbering numbering(job);
  if (auto stop = numbering.NumberThroughShorts()) return stop;
  numbering.NumberRemainingNodes();
  return std::nullopt;
}

}  // namespace tw::resolve
