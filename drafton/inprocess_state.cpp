#include "drafton/inprocess_state.h"

#include <utility>

#include "drafton/drawing.h"
#include "model/text.h"

namespace drafton::inprocess {
namespace {

// Removed entries are squeezed out only past this many, so that small selections never pay.
constexpr std::size_t kMinHolesToCompact = 32;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::size_t CountShapes(const std::vector<ShapeData>& shapes) {
  std::size_t count = shapes.size();
  for (const auto& shape : shapes) count += CountShapes(shape.members);
  return count;
}

std::size_t CountShapes(const DrawingData& drawing) {
  std::size_t count = 0;
  for (const auto& page : drawing.pages) count += CountShapes(page.shapes);
  return count;
}

}  // namespace

void CheckIndex(int index, std::size_t count) {
  if (index < 1 || static_cast<std::size_t>(index) > count) {
    throw tw::host::HostError("item " + std::to_string(index) + " is out of range (the list has " +
                              std::to_string(count) + (count == 1 ? " item)" : " items)"));
  }
}

ShapeImpl* PageState::Find(std::string_view name) const {
  const std::uint32_t place = byName.Find(name);
  return place == NameIndex::kNone ? nullptr : byPlace[place];
}

void Selection::Add(ShapeImpl* shape) {
  auto& slot = slot_[shape->Id()];
  if (slot != 0) return;
  order_.push_back(shape);
  slot = static_cast<std::uint32_t>(order_.size());
}

void Selection::Remove(const ShapeImpl* shape) {
  auto& slot = slot_[shape->Id()];
  if (slot == 0) return;
  order_[slot - 1] = nullptr;
  slot = 0;
  ++holes_;
  if (holes_ > kMinHolesToCompact && holes_ * 2 > order_.size()) Compact();
}

void Selection::Clear() {
  for (const auto* shape : order_) {
    if (shape) slot_[shape->Id()] = 0;
  }
  order_.clear();
  holes_ = 0;
}

std::vector<ShapeImpl*> Selection::Snapshot() const {
  std::vector<ShapeImpl*> shapes;
  shapes.reserve(order_.size() - holes_);
  for (auto* shape : order_) {
    if (shape) shapes.push_back(shape);
  }
  return shapes;
}

void Selection::Compact() {
  std::size_t kept = 0;
  for (auto* shape : order_) {
    if (!shape) continue;
    order_[kept++] = shape;
    slot_[shape->Id()] = static_cast<std::uint32_t>(kept);
  }
  order_.resize(kept);
  holes_ = 0;
}

DocState::DocState(DrawingData drawing)
    : selection(CountShapes(drawing)), data_(std::move(drawing)) {
  if (data_.pages.empty()) throw DrawingError(Quoted(data_.name) + ": the drawing has no pages");
  if (data_.activePage >= data_.pages.size()) {
    throw DrawingError(Quoted(data_.name) + ": the active page " +
                       std::to_string(data_.activePage) + " does not exist");
  }
  pages_.resize(data_.pages.size());
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    PageState& page = pages_[p];
    page.data = &data_.pages[p];
    const std::size_t shapeCount = CountShapes(page.data->shapes);
    page.topLevel.reserve(page.data->shapes.size());
    page.byPlace.reserve(shapeCount);
    page.byName.Reserve(shapeCount);
    for (const auto& shape : page.data->shapes)
      page.topLevel.push_back(AddShape(page, shape, true));
    // One pass over the glue gives every shape its counts and lists.
    for (std::size_t i = 0; i < page.data->connects.size(); ++i) {
      const Connect& connect = page.data->connects[i];
      ShapeImpl* from = ShapeOf(page, connect.fromShape, connect.from);
      ShapeImpl* to = ShapeOf(page, connect.toShape, connect.to);
      if (!from || !to) {
        throw DrawingError(Quoted(data_.name) + ": page " + Quoted(page.data->name) + ": connect " +
                           std::to_string(i + 1) + " names no shape " +
                           Quoted(from ? connect.to : connect.from));
      }
      ++from->connectsCount;
      to->fromConnects.emplace_back(from, *to, &connect.toCell);
    }
  }
  activePage_ = data_.activePage;
  const bool placed = data_.selectedShapes.size() == data_.selection.size();
  for (std::size_t i = 0; i < data_.selection.size(); ++i) {
    const std::string& name = data_.selection[i];
    ShapeImpl* shape =
        ShapeOf(ActivePage(), placed ? data_.selectedShapes[i] : kUnresolvedShape, name);
    // Members may be selected too: draw.io drawings select symbols inside groups.
    if (!shape) {
      throw DrawingError(Quoted(data_.name) + ": the selected shape " + Quoted(name) +
                         " is not a shape of page " + Quoted(ActivePage().data->name));
    }
    selection.Add(shape);
  }
}

// The reader's place when it gave one that holds (the name is checked, in any letter case),
// else the shape of that name.
ShapeImpl* DocState::ShapeOf(const PageState& page, std::size_t place, const std::string& name) {
  if (place < page.byPlace.size()) {
    ShapeImpl* shape = page.byPlace[place];
    if (shape->Data().name == name || page.byName.Find(name) == place) return shape;
  }
  return page.Find(name);
}

ShapeImpl* DocState::AddShape(PageState& page, const ShapeData& data, bool topLevel) {
  ShapeImpl& shape =
      shapes_.emplace_back(*this, page, data, static_cast<std::uint32_t>(shapes_.size()), topLevel);
  page.byName.Insert(data.name, static_cast<std::uint32_t>(page.byPlace.size()));
  page.byPlace.push_back(&shape);
  shape.members.reserve(data.members.size());
  for (const auto& member : data.members) shape.members.push_back(AddShape(page, member, false));
  return &shape;
}

std::optional<std::size_t> DocState::FindPage(std::string_view name) const {
  const std::string key = tw::FoldKey(name);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (tw::FoldKey(pages_[i].data->name) == key) return i;
  }
  return std::nullopt;
}

void DocState::SetActivePage(std::size_t index) {
  if (index == activePage_) return;
  activePage_ = index;
  selection.Clear();
}

std::shared_ptr<tw::host::Shape> DocState::Handle(ShapeImpl* shape) {
  return std::shared_ptr<tw::host::Shape>(shared_from_this(), shape);
}

void DocState::RequireOpen() const {
  if (!open) throw tw::host::HostError("the document " + Quoted(data_.name) + " has been closed");
}

std::shared_ptr<tw::host::Shape> ShapeListImpl::Item(int index) const {
  CheckIndex(index, items_->size());
  return doc_->Handle((*items_)[static_cast<std::size_t>(index) - 1]);
}

}  // namespace drafton::inprocess
