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
  const auto it = byFoldedName.find(tw::FoldKey(name));
  return it == byFoldedName.end() ? nullptr : it->second;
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
    page.topLevel.reserve(page.data->shapes.size());
    for (const auto& shape : page.data->shapes)
      page.topLevel.push_back(AddShape(page, shape, true));
    // One pass over the glue gives every shape its counts and lists.
    for (std::size_t i = 0; i < page.data->connects.size(); ++i) {
      const Connect& connect = page.data->connects[i];
      ShapeImpl* from = page.Find(connect.from);
      ShapeImpl* to = page.Find(connect.to);
      if (!from || !to) {
        throw DrawingError(Quoted(data_.name) + ": page " + Quoted(page.data->name) + ": connect " +
                           std::to_string(i + 1) + " names no shape " +
                           Quoted(from ? connect.to : connect.from));
      }
      ++from->connectsCount;
      to->fromConnects.push_back({from, &connect.toCell});
    }
  }
  activePage_ = data_.activePage;
  for (const auto& name : data_.selection) {
    ShapeImpl* shape = ActivePage().Find(name);
    if (!shape || !shape->TopLevel()) {
      throw DrawingError(Quoted(data_.name) + ": the selected shape " + Quoted(name) +
                         " is not a top-level shape of page " + Quoted(ActivePage().data->name));
    }
    selection.Add(shape);
  }
}

ShapeImpl* DocState::AddShape(PageState& page, const ShapeData& data, bool topLevel) {
  ShapeImpl& shape =
      shapes_.emplace_back(*this, page, data, static_cast<std::uint32_t>(shapes_.size()), topLevel);
  page.byFoldedName.emplace(tw::FoldKey(data.name), &shape);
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
