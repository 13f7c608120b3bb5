#include "run/shape_finder.h"

#include "model/text.h"

namespace tw {
namespace {

void IndexShapes(const host::ShapeList& list,
                 std::unordered_map<std::string, std::shared_ptr<host::Shape>>& index) {
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    auto shape = list.Item(i);
    if (!shape) continue;
    index.emplace(FoldKey(shape->Name()), shape);
    if (const auto members = shape->Shapes()) IndexShapes(*members, index);
  }
}

}  // namespace

std::shared_ptr<host::Shape> ShapeFinder::Find(const std::string& name) {
  // Once the page is indexed, the index answers: asking the page first would cost a failed
  // call (a bus round trip, an exception) for every member.
  if (!indexed_) {
    try {
      if (auto shape = shapes_.ItemByName(name)) return shape;
    } catch (const host::HostError&) {
      // Not a top-level shape: a group member, looked for below.
    }
    IndexShapes(shapes_, index_);
    indexed_ = true;
  }
  const auto found = index_.find(FoldKey(name));
  return found == index_.end() ? nullptr : found->second;
}

}  // namespace tw
