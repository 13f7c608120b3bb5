#include "drafton/wire/wire_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <unordered_set>

namespace drafton::wire {
namespace {

constexpr std::size_t kTextMinSize = 1;
constexpr std::size_t kCellMinSize = 1 + kTextMinSize + 1;
constexpr std::size_t kGlueMinSize = 2;
constexpr std::size_t kShapeMinSize = 1 + 2 * kTextMinSize + 1 + 1;
constexpr std::size_t kNameMinSize = 1 + kTextMinSize;
constexpr std::size_t kEntryMinSize = kNameMinSize + 1;
constexpr std::size_t kChangeMinSize = 5;

// A shape's head byte: bit 0 oneD; bits 1-2 the connects count 0-2, or 3 when it follows;
// bit 3 set when the member count (else 0) follows; bits 4-5 the page: 0 the first, 1 none
// (a member), 2 when it follows. Its counts byte: the cells in the low four bits and the glue
// in the high four, 15 when the count follows. What follows comes in that order.
namespace head {
constexpr std::uint8_t kOneD = 1;
constexpr int kConnectsShift = 1;
constexpr std::uint8_t kConnectsFollow = 3;
constexpr std::uint8_t kMembersFollow = 1 << 3;
constexpr int kPageShift = 4;
constexpr std::uint8_t kPageFirst = 0;
constexpr std::uint8_t kPageNone = 1;
constexpr std::uint8_t kPageFollows = 2;
constexpr std::uint8_t kUnused = 0xC0;
constexpr std::uint32_t kCountFollows = 15;
}  // namespace head

// A name is sent as 2 * its size and its bytes, or as 2 * the table number of its start + 1
// and its number: a decimal of at most nine digits without a leading zero, after a start of at
// most kMaxNamePrefix bytes (so that a short answer cannot stand for huge names). So many
// starts at most go into the table, which every answer carries.
constexpr std::size_t kMaxNamePrefix = 64;
constexpr std::size_t kMaxNameDigits = 9;
constexpr std::size_t kMaxNamePrefixes = 256;

template <typename Item, typename Write>
std::string EncodeList(const std::vector<Item>& items, Write write) {
  Writer out;
  out.Var(static_cast<std::uint32_t>(items.size()));
  for (const auto& item : items) write(out, item);
  return out.Take();
}

template <typename Item, typename Read>
std::vector<Item> DecodeList(std::string_view bytes, std::size_t minItemSize, Read read,
                             std::size_t maxCount = static_cast<std::size_t>(-1)) {
  Reader in(bytes);
  const std::uint32_t count = in.Count(minItemSize);
  if (count > maxCount)
    throw WireError(std::to_string(count) + " items are more than the " + std::to_string(maxCount) +
                    " one request may carry");
  std::vector<Item> items;
  items.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) items.push_back(read(in));
  in.End();
  return items;
}

}  // namespace

void Writer::Var(std::uint32_t value) {
  while (value >= 0x80) {
    U8(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  U8(static_cast<std::uint8_t>(value));
}

void Writer::Signed(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  Var((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

void Writer::F64(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8) U8(static_cast<std::uint8_t>(bits >> shift));
}

void Writer::Text(std::string_view text) {
  Var(static_cast<std::uint32_t>(text.size()));
  bytes_.append(text);
}

std::string_view Reader::Take(std::size_t size) {
  if (bytes_.size() - at_ < size) throw WireError("the answer ends too early");
  const std::string_view part = bytes_.substr(at_, size);
  at_ += size;
  return part;
}

std::uint8_t Reader::U8() { return static_cast<std::uint8_t>(Take(1)[0]); }

std::uint32_t Reader::LongVar() {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = U8();
    if (shift == 28 && byte > 0x0F) throw WireError("a number is too large");
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  throw WireError("a number is too large");
}

std::int32_t Reader::Signed() {
  const std::uint32_t bits = Var();
  return static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1)));
}

double Reader::F64() {
  const std::string_view part = Take(8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | static_cast<std::uint8_t>(part[static_cast<std::size_t>(i)]);
  return std::bit_cast<double>(bits);
}

std::string_view Reader::Text() { return Take(Var()); }

bool Reader::Flag() {
  const std::uint8_t value = U8();
  if (value > 1) throw WireError("a flag is neither 0 nor 1");
  return value == 1;
}

std::uint32_t Reader::Count(std::size_t minItemSize) {
  const std::uint32_t count = Var();
  CheckCount(count, minItemSize);
  return count;
}

void Reader::CheckCount(std::uint32_t count, std::size_t minItemSize) const {
  if (count > (bytes_.size() - at_) / minItemSize) throw WireError("a count exceeds the answer");
}

void Reader::End() const {
  if (at_ != bytes_.size()) throw WireError("the answer has bytes left over");
}

std::uint32_t PreparedShapes::Intern(std::string_view text) {
  if (const auto it = strings_.find(text); it != strings_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(stringOrder_.size());
  stringOrder_.push_back(&strings_.emplace(std::string(text), index).first->first);
  return index;
}

void PreparedShapes::Shape(std::uint32_t id, std::string_view name, std::string_view text,
                           bool oneD, std::int32_t connectsCount, std::int32_t memberCount,
                           std::int32_t page, std::uint32_t cells, std::uint32_t glue) {
  if (cellsDue_ != 0 || glueDue_ != 0)
    throw std::logic_error("the shape before lacks cells or glue");
  if (Has(id)) throw std::logic_error("a shape is prepared twice");
  if (slots_.size() <= id) slots_.resize(std::size_t{id} + 1);
  slots_[id].gluedAt = glued_.size();
  slots_[id].glued = glue;
  currentId_ = id;
  open_ = true;
  current_.Var(id);
  Name(name);
  current_.Text(text);
  const bool connectsFollow = connectsCount < 0 || connectsCount >= head::kConnectsFollow;
  const std::uint8_t pageTag = page == 0    ? head::kPageFirst
                               : page == -1 ? head::kPageNone
                                            : head::kPageFollows;
  current_.U8(static_cast<std::uint8_t>(
      (oneD ? head::kOneD : 0) |
      ((connectsFollow ? head::kConnectsFollow : connectsCount) << head::kConnectsShift) |
      (memberCount != 0 ? head::kMembersFollow : 0) | (pageTag << head::kPageShift)));
  current_.U8(static_cast<std::uint8_t>(std::min(cells, head::kCountFollows) |
                                        (std::min(glue, head::kCountFollows) << 4)));
  if (connectsFollow) current_.Signed(connectsCount);
  if (memberCount != 0) current_.Signed(memberCount);
  if (pageTag == head::kPageFollows) current_.Signed(page);
  if (cells >= head::kCountFollows) current_.Var(cells);
  if (glue >= head::kCountFollows) current_.Var(glue);
  cellsDue_ = cells;
  glueDue_ = glue;
  EndShape();
}

void PreparedShapes::Name(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
         name[name.size() - 1 - digits] <= '9')
    ++digits;
  const std::string_view prefix = name.substr(0, name.size() - digits);
  const std::string_view number = name.substr(prefix.size());
  const bool split = digits > 0 && digits <= kMaxNameDigits && (number[0] != '0' || digits == 1) &&
                     prefix.size() <= kMaxNamePrefix;
  if (split && (strings_.contains(prefix) || namePrefixes_ < kMaxNamePrefixes)) {
    if (!strings_.contains(prefix)) ++namePrefixes_;
    std::uint32_t value = 0;
    for (const char digit : number) value = value * 10 + static_cast<std::uint32_t>(digit - '0');
    current_.Var(2 * Intern(prefix) + 1);
    current_.Var(value);
    return;
  }
  current_.Var(static_cast<std::uint32_t>(2 * name.size()));
  current_.Append(name);
}

void PreparedShapes::Cell(std::string_view name, std::string_view text, bool isNumber,
                          double number) {
  if (cellsDue_ == 0) throw std::logic_error("more cells than announced");
  current_.Var(Intern(name));
  current_.Text(text);
  current_.U8(isNumber ? 1 : 0);
  if (isNumber) current_.F64(number);
  --cellsDue_;
  EndShape();
}

void PreparedShapes::Glue(std::uint32_t from, std::string_view toCell) {
  if (cellsDue_ != 0 || glueDue_ == 0) throw std::logic_error("glue out of place");
  --glueDue_;
  current_.Var(from);
  current_.Var(Intern(toCell));
  glued_.push_back(from);
  EndShape();
}

// A shape whose cells and glue are all written is kept.
void PreparedShapes::EndShape() {
  if (!open_ || cellsDue_ != 0 || glueDue_ != 0) return;
  open_ = false;
  Slot& slot = slots_[currentId_];
  slot.at = bytes_.size();
  bytes_ += current_.Take();
  slot.size = bytes_.size() - slot.at;
  slot.prepared = true;
  current_ = Writer();
}

void PreparedShapes::Add(const ShapeRecord& shape) {
  Shape(shape.id, shape.name, shape.text, shape.oneD, shape.connectsCount, shape.memberCount,
        shape.page, static_cast<std::uint32_t>(shape.cells.size()),
        static_cast<std::uint32_t>(shape.glue.size()));
  for (const auto& cell : shape.cells) Cell(cell.name, cell.text, cell.isNumber, cell.number);
  for (const auto& glue : shape.glue) Glue(glue.from, glue.toCell);
}

// strings, then the names of glued shapes that are not listed, then the records.
std::string PreparedShapes::Answer(
    const std::vector<std::uint32_t>& ids,
    const std::function<std::string_view(std::uint32_t)>& nameOf) const {
  if (cellsDue_ != 0 || glueDue_ != 0) throw std::logic_error("the last shape lacks cells or glue");
  std::size_t size = 0;
  for (std::uint32_t id : ids) {
    if (!Has(id)) throw std::logic_error("a shape that was not prepared is listed");
    size += slots_[id].size;
  }
  // Which shapes are listed: a table by id when the answer lists much of the document, the
  // sorted ids when it lists a few (a group's members in a large drawing).
  std::vector<bool> table;
  std::vector<std::uint32_t> sorted;
  if (ids.size() * 64 >= slots_.size()) {
    table.resize(slots_.size());
    for (std::uint32_t id : ids) table[id] = true;
  } else {
    sorted = ids;
    std::sort(sorted.begin(), sorted.end());
  }
  const auto listed = [&](std::uint32_t id) {
    if (!table.empty()) return id < table.size() && table[id];
    return std::binary_search(sorted.begin(), sorted.end(), id);
  };
  std::vector<std::uint32_t> unlisted;
  std::unordered_set<std::uint32_t> named;
  for (std::uint32_t id : ids) {
    const Slot& slot = slots_[id];
    for (std::size_t g = slot.gluedAt; g < slot.gluedAt + slot.glued; ++g) {
      const std::uint32_t from = glued_[g];
      if (listed(from)) continue;
      if (named.insert(from).second) unlisted.push_back(from);
    }
  }
  Writer out;
  out.Var(static_cast<std::uint32_t>(stringOrder_.size()));
  for (const std::string* text : stringOrder_) out.Text(*text);
  out.Var(static_cast<std::uint32_t>(unlisted.size()));
  for (std::uint32_t id : unlisted) {
    out.Var(id);
    out.Text(nameOf(id));
  }
  out.Var(static_cast<std::uint32_t>(ids.size()));
  std::string answer = out.Take();
  answer.reserve(answer.size() + size);
  for (std::uint32_t id : ids) answer.append(bytes_, slots_[id].at, slots_[id].size);
  return answer;
}

std::string EncodeShapes(const std::vector<ShapeRecord>& shapes) {
  PreparedShapes prepared;
  std::unordered_map<std::uint32_t, std::string_view> names;
  std::vector<std::uint32_t> ids;
  ids.reserve(shapes.size());
  for (const auto& shape : shapes) {
    prepared.Add(shape);
    ids.push_back(shape.id);
    for (const auto& glue : shape.glue) names.try_emplace(glue.from, glue.fromName);
  }
  return prepared.Answer(ids, [&](std::uint32_t id) { return names.at(id); });
}

ShapeViews DecodeShapeViews(std::string_view bytes) {
  Reader in(bytes);
  std::vector<std::string_view> strings(in.Count(kTextMinSize));
  for (auto& text : strings) text = in.Text();
  const auto string = [&](std::uint32_t index) {
    if (index >= strings.size()) throw WireError("a text number is out of range");
    return strings[index];
  };
  std::unordered_map<std::uint32_t, std::string_view> names;
  const std::uint32_t unlisted = in.Count(kNameMinSize);
  for (std::uint32_t i = 0; i < unlisted; ++i) {
    const std::uint32_t id = in.Var();
    names[id] = in.Text();
  }
  ShapeViews views;
  struct Numbered {
    ShapeView* shape;
    std::string_view prefix;
    std::uint32_t number;
  };
  std::vector<Numbered> numbered;
  std::size_t namesSize = 0;
  // Each shape is made where it is read, not zeroed in a pass of its own first; the list is
  // reserved in full, so that `numbered` may point into it.
  const std::uint32_t shapeCount = in.Count(kShapeMinSize);
  views.shapes.reserve(shapeCount);
  numbered.reserve(shapeCount);
  // Most shapes of a drawing are glued once or twice; the reservation stays within what the
  // rest of the answer could hold.
  views.glue.reserve(
      std::min(std::size_t{2} * shapeCount, (bytes.size() - in.At()) / kGlueMinSize));
  for (std::uint32_t s = 0; s < shapeCount; ++s) {
    ShapeView& shape = views.shapes.emplace_back();
    shape.id = in.Var();
    if (const std::uint32_t tag = in.Var(); (tag & 1) == 0) {
      shape.name = in.Take(tag / 2);
    } else {
      const std::string_view prefix = string(tag / 2);
      if (prefix.size() > kMaxNamePrefix) throw WireError("a text number is out of range");
      const std::uint32_t number = in.Var();
      if (number > 999'999'999) throw WireError("a number is too large");
      numbered.push_back({&shape, prefix, number});
      namesSize += prefix.size() + kMaxNameDigits;
    }
    shape.text = in.Text();
    const std::uint8_t flags = in.U8();
    const std::uint8_t counts = in.U8();
    if ((flags & head::kUnused) != 0) throw WireError("a flag is neither 0 nor 1");
    shape.oneD = (flags & head::kOneD) != 0;
    const auto connects = static_cast<std::uint8_t>((flags >> head::kConnectsShift) & 3);
    shape.connectsCount = connects == head::kConnectsFollow ? in.Signed() : connects;
    shape.memberCount = (flags & head::kMembersFollow) != 0 ? in.Signed() : 0;
    switch ((flags >> head::kPageShift) & 3) {
      case head::kPageFirst:
        shape.page = 0;
        break;
      case head::kPageNone:
        shape.page = -1;
        break;
      case head::kPageFollows:
        shape.page = in.Signed();
        break;
      default:
        throw WireError("a flag is neither 0 nor 1");
    }
    shape.cellCount = counts & 15u;
    if (shape.cellCount == head::kCountFollows) shape.cellCount = in.Var();
    shape.glueCount = static_cast<std::uint32_t>(counts >> 4);
    if (shape.glueCount == head::kCountFollows) shape.glueCount = in.Var();
    in.CheckCount(shape.cellCount, kCellMinSize);
    shape.cellsAt = static_cast<std::uint32_t>(views.cells.size());
    for (std::uint32_t c = 0; c < shape.cellCount; ++c) {
      CellView& cell = views.cells.emplace_back();
      cell.name = string(in.Var());
      cell.text = in.Text();
      cell.isNumber = in.Flag();
      if (cell.isNumber) cell.number = in.F64();
    }
    in.CheckCount(shape.glueCount, kGlueMinSize);
    shape.glueAt = static_cast<std::uint32_t>(views.glue.size());
    for (std::uint32_t g = 0; g < shape.glueCount; ++g) {
      GlueView& glue = views.glue.emplace_back();
      glue.from = in.Var();
      glue.toCell = string(in.Var());
    }
  }
  in.End();
  views.names.resize(namesSize);
  char* out = views.names.data();
  for (const Numbered& name : numbered) {
    char* const start = out;
    out = std::copy(name.prefix.begin(), name.prefix.end(), out);
    out = std::to_chars(out, out + kMaxNameDigits, name.number).ptr;
    name.shape->name = std::string_view(start, static_cast<std::size_t>(out - start));
  }
  // A viewer numbers its shapes from 0, so the listed ones are found by id in a table a few
  // times their number at most; hashing is for other numberings. The first of an id counts.
  std::uint32_t maxId = 0;
  for (const ShapeView& shape : views.shapes) maxId = std::max(maxId, shape.id);
  std::vector<std::uint32_t> listed;
  std::unordered_map<std::uint32_t, std::uint32_t> listedById;
  const bool dense = !views.shapes.empty() && maxId / 4 < views.shapes.size();
  if (dense) listed.assign(std::size_t{maxId} + 1, GlueView::kNotListed);
  if (!dense) listedById.reserve(views.shapes.size());
  for (std::uint32_t i = 0; i < views.shapes.size(); ++i) {
    const std::uint32_t id = views.shapes[i].id;
    if (dense) {
      if (listed[id] == GlueView::kNotListed) listed[id] = i;
    } else {
      listedById.try_emplace(id, i);
    }
  }
  const auto listedIndex = [&](std::uint32_t id) {
    if (dense) return id < listed.size() ? listed[id] : GlueView::kNotListed;
    const auto it = listedById.find(id);
    return it == listedById.end() ? GlueView::kNotListed : it->second;
  };
  for (GlueView& glue : views.glue) {
    if (const auto it = names.empty() ? names.end() : names.find(glue.from); it != names.end()) {
      glue.fromName = it->second;
    } else if (const std::uint32_t index = listedIndex(glue.from); index != GlueView::kNotListed) {
      glue.fromName = views.shapes[index].name;
      glue.fromListed = index;
    } else {
      throw WireError("a glued shape has no name");
    }
  }
  return views;
}

std::vector<ShapeRecord> DecodeShapes(std::string_view bytes) {
  const ShapeViews views = DecodeShapeViews(bytes);
  std::vector<ShapeRecord> shapes;
  shapes.reserve(views.shapes.size());
  for (const ShapeView& view : views.shapes) {
    ShapeRecord& shape = shapes.emplace_back();
    shape.id = view.id;
    shape.name = view.name;
    shape.text = view.text;
    shape.oneD = view.oneD;
    shape.connectsCount = view.connectsCount;
    shape.memberCount = view.memberCount;
    shape.page = view.page;
    for (auto cell = views.CellsBegin(view); cell != views.CellsEnd(view); ++cell)
      shape.cells.push_back(
          {std::string(cell->name), std::string(cell->text), cell->isNumber, cell->number});
    for (auto glue = views.GlueBegin(view); glue != views.GlueEnd(view); ++glue)
      shape.glue.push_back({glue->from, std::string(glue->fromName), std::string(glue->toCell)});
  }
  return shapes;
}

std::string EncodeEntries(const std::vector<ShapeEntry>& entries) {
  return EncodeList(entries, [](Writer& out, const ShapeEntry& entry) {
    out.Var(entry.id);
    out.Text(entry.name);
    out.Signed(entry.memberCount);
  });
}

std::vector<ShapeEntry> DecodeEntries(std::string_view bytes) {
  return DecodeList<ShapeEntry>(bytes, kEntryMinSize, [](Reader& in) {
    ShapeEntry entry;
    entry.id = in.Var();
    entry.name = in.Text();
    entry.memberCount = in.Signed();
    return entry;
  });
}

std::string EncodeChanges(const std::vector<SelectionChange>& changes) {
  return EncodeList(changes, [](Writer& out, const SelectionChange& change) {
    out.U8(static_cast<std::uint8_t>(change.kind));
    out.Var(change.window);
    out.Var(change.doc);
    out.Var(change.shape);
    out.Signed(change.action);
  });
}

std::vector<SelectionChange> DecodeChanges(std::string_view bytes, std::size_t maxCount) {
  return DecodeList<SelectionChange>(
      bytes, kChangeMinSize,
      [](Reader& in) {
        SelectionChange change;
        const std::uint8_t kind = in.U8();
        if (kind > static_cast<std::uint8_t>(ChangeKind::kDeselectAll))
          throw WireError("unknown selection change kind " + std::to_string(kind));
        change.kind = static_cast<ChangeKind>(kind);
        change.window = in.Var();
        change.doc = in.Var();
        change.shape = in.Var();
        change.action = in.Signed();
        return change;
      },
      maxCount);
}

}  // namespace drafton::wire
