#include "drafton/host/inprocess_state.h"

#include <span>
#include <utility>

#include "drafton/model/drawing.h"
#include "drafton/model/huge_pages.h"
#include "model/text.h"

namespace drafton::inprocess {
namespace {

// Removed entries are squeezed out only past this many, so that small selections never pay.
constexpr std::size_t kMinHolesToCompact = 32;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::size_t CountShapes(std::span<const ShapeData> shapes) {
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

ShapeImpl* PageState::Find(std::string_view name) const {
  if (!indexed_) {
    std::vector<std::string_view> names;
    names.reserve(byPlace.size());
    for (const ShapeImpl& shape : byPlace) names.emplace_back(shape.Data().name);
    // Of two shapes that share a name the first is found, as the glue has it.
    byName_.InsertMany(names, 0);
    indexed_ = true;
  }
  const std::uint32_t place = byName_.Find(name);
  return place == NameIndex::kNone ? nullptr : &byPlace[place];
}

std::uint32_t PageState::PlaceOf(ShapeEnd end) const {
  if (!end.IsNamed()) return end.Place() < byPlace.size() ? end.Place() : NameIndex::kNone;
  const auto& names = data->endNames;
  const ShapeImpl* shape = end.NameIndex() < names.size() ? Find(names[end.NameIndex()]) : nullptr;
  return shape ? static_cast<std::uint32_t>(shape - byPlace.data()) : NameIndex::kNone;
}

ShapeImpl* PageState::EndShape(ShapeEnd end) const {
  const std::uint32_t place = PlaceOf(end);
  return place == NameIndex::kNone ? nullptr : &byPlace[place];
}

void Selection::Reserve(std::size_t count) { order_.reserve(count); }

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

DocState::DocState(DrawingData drawing) : DocState(CountShapes(drawing), std::move(drawing)) {}

// The shapes counted once: a walk over a large drawing's shapes fetches every one.
DocState::DocState(std::size_t shapeCount, DrawingData&& drawing)
    : selection(shapeCount), data_(std::move(drawing)) {
  if (data_.pages.empty()) throw DrawingError(Quoted(data_.name) + ": the drawing has no pages");
  if (data_.activePage >= data_.pages.size()) {
    throw DrawingError(Quoted(data_.name) + ": the active page " +
                       std::to_string(data_.activePage) + " does not exist");
  }
  shapes_.reserve(shapeCount);
  AdviseHugePages(shapes_);
  shapes_.resize(shapeCount);
  pages_.resize(data_.pages.size());
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    PageState& page = pages_[p];
    page.doc = this;
    page.data = &data_.pages[p];
    const std::uint32_t first = shapeCount_;
    page.topLevel.reserve(page.data->shapes.size());
    for (const auto& shape : page.data->shapes)
      page.topLevel.push_back(AddShape(page, shape, true));
    page.byPlace = {shapes_.data() + first, shapeCount_ - first};
    AddGlue(page);
  }
  activePage_ = data_.activePage;
  const PageState& active = ActivePage();
  selection.Reserve(data_.selection.size());
  for (const ShapeEnd end : data_.selection) {
    // Members may be selected too: draw.io drawings select symbols inside groups.
    if (!end.IsNamed()) {
      if (end.Place() >= active.byPlace.size()) {
        throw DrawingError(Quoted(data_.name) + ": the selected shape at place " +
                           std::to_string(end.Place()) + " is not a shape of page " +
                           Quoted(active.data->name));
      }
      selection.Add(&active.byPlace[end.Place()]);
      continue;
    }
    const auto& names = data_.selectionNames;
    const std::string name = end.NameIndex() < names.size() ? names[end.NameIndex()] : "";
    ShapeImpl* shape = active.Find(name);
    if (!shape) {
      throw DrawingError(Quoted(data_.name) + ": the selected shape " + Quoted(name) +
                         " is not a shape of page " + Quoted(active.data->name));
    }
    selection.Add(shape);
  }
  // The window's selection holds the shapes now; the stored one is not read again.
  data_.selection = {};
  data_.selectionNames = {};
}

namespace {

void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

// Connects ahead of the one being added whose shapes are fetched: counting rarely waits for
// memory.
constexpr std::size_t kShapesAhead = 16;

}  // namespace

// One pass over the glue gives every shape its counts; a second lays the glue out by target.
void DocState::AddGlue(PageState& page) {
  const PageData& data = *page.data;
  const std::vector<Connect>& connects = data.connects;
  const std::span<ShapeImpl> shapes = page.byPlace;
  const auto prefetch = [&](ShapeEnd end) {
    if (!end.IsNamed() && end.Place() < shapes.size()) Prefetch(&shapes[end.Place()]);
  };
  // Per connect: its from and to places (read here, while the connect is in cache).
  std::vector<std::uint32_t> ends(2 * connects.size());
  std::vector<std::uint32_t> incoming(shapes.size(), 0);
  for (std::size_t i = 0; i < connects.size(); ++i) {
    if (i + kShapesAhead < connects.size()) {
      prefetch(connects[i + kShapesAhead].from);
      prefetch(connects[i + kShapesAhead].to);
    }
    const Connect& connect = connects[i];
    const std::uint32_t from = page.PlaceOf(connect.from);
    const std::uint32_t to = page.PlaceOf(connect.to);
    if (from == NameIndex::kNone || to == NameIndex::kNone) {
      const ShapeEnd missing = from != NameIndex::kNone ? connect.to : connect.from;
      const std::string where =
          Quoted(data_.name) + ": page " + Quoted(data.name) + ": connect " + std::to_string(i + 1);
      if (!missing.IsNamed()) {
        throw DrawingError(where + " names no shape at place " + std::to_string(missing.Place()));
      }
      throw DrawingError(where + " names no shape " +
                         Quoted(missing.NameIndex() < data.endNames.size()
                                    ? data.endNames[missing.NameIndex()]
                                    : std::string()));
    }
    if (connect.fromCell >= data.glueCells.size() || connect.toCell >= data.glueCells.size()) {
      throw DrawingError(Quoted(data_.name) + ": page " + Quoted(data.name) + ": connect " +
                         std::to_string(i + 1) + " names a cell the page does not list");
    }
    ++shapes[from].connectsCount_;
    ++incoming[to];
    ends[2 * i] = from;
    ends[2 * i + 1] = to;
  }
  page.glue.reserve(connects.size());
  AdviseHugePages(page.glue);
  page.glue.resize(connects.size());
  // Each shape's glue begins where the shape before it on the page ends; `incoming` becomes
  // the place where the shape's next glue goes.
  std::uint32_t first = 0;
  for (std::size_t place = 0; place < shapes.size(); ++place) {
    shapes[place].glueFirst_ = first;
    first += std::exchange(incoming[place], first);
  }
  for (std::size_t i = 0; i < connects.size(); ++i) {
    page.glue[incoming[ends[2 * i + 1]]++] =
        Glue(&shapes[ends[2 * i]], &data.glueCells[connects[i].toCell]);
  }
}

void DocState::ReleaseConnects() {
  for (PageData& page : data_.pages) {
    std::vector<Connect>().swap(page.connects);
    std::vector<std::string>().swap(page.endNames);
  }
}

ShapeImpl* DocState::AddShape(PageState& page, const ShapeData& data, bool topLevel) {
  ShapeImpl& shape = shapes_[shapeCount_];
  shape.page_ = &page;
  shape.data_ = &data;
  shape.id_ = shapeCount_++ & 0x7FFFFFFFu;
  shape.topLevel_ = topLevel ? 1 : 0;
  // The members' range is taken before they add their own, so that it ends where the first
  // member's begins; a shape without members ends where it begins.
  const auto first = static_cast<std::uint32_t>(page.members.size());
  shape.membersFirst_ = first;
  page.members.resize(first + data.members.size());
  for (std::size_t i = 0; i < data.members.size(); ++i)
    page.members[first + i] = AddShape(page, data.members[i], false);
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
  tw::host::CheckIndex(index, items_.size());
  // Shares the list's own hold on the document: a plain count, not shared_from_this's
  // compare-and-swap.
  return {doc_, items_[static_cast<std::size_t>(index) - 1]};
}

}  // namespace drafton::inprocess
