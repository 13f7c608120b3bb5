#include "drafton/remote/remote_shapes.h"

#include <QByteArray>

#include "model/text.h"

namespace drafton::remote {
namespace {

using tw::host::HostError;

QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TextOf(const QVariant& value) { return value.toByteArray().toStdString(); }

// An answer with fewer arguments than the method has means a viewer that does not match.
const QVariant& Arg(const QList<QVariant>& args, qsizetype index) {
  if (index >= args.size()) throw HostError("Drafton's answer lacks a value");
  return args[index];
}

template <typename Decode>
auto Decoded(const QVariant& bytes, Decode decode) {
  const QByteArray raw = bytes.toByteArray();
  try {
    return decode(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
  } catch (const wire::WireError& error) {
    throw HostError(std::string("Drafton's answer cannot be read: ") + error.what());
  }
}

const wire::CellView* FindCell(const RecordSet& set, const wire::ShapeView& record,
                               std::string_view name) {
  const wire::ShapeViews& views = set.views;
  for (auto cell = views.CellsBegin(record); cell != views.CellsEnd(record); ++cell) {
    if (cell->name == name) return cell;
  }
  return nullptr;
}

using CellPtr = std::shared_ptr<const wire::CellView>;

// A cell the viewer was asked for, owning its text.
struct AskedCell {
  std::string text;
  wire::CellView view;
};

// A cell of a shape, with its value when the shape's record holds it.
class RemoteCell final : public tw::host::Cell {
 public:
  RemoteCell(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t shape,
             std::string name, CellPtr value)
      : link_(std::move(link)),
        doc_(doc),
        shape_(shape),
        name_(std::move(name)),
        value_(std::move(value)) {}

  std::string Name() const override { return name_; }

  double Result(const std::string& unit) const override {
    return ResultOf(*link_, doc_, shape_, name_, value_.get(), unit);
  }
  std::string ResultStr(const std::string& unit) const override {
    return ResultStrOf(*link_, doc_, shape_, name_, value_.get(), unit);
  }

  // A cell's value as its record gives it, or else as the viewer does.
  static double ResultOf(BusLink& link, std::uint32_t doc, std::uint32_t shape,
                         std::string_view name, const wire::CellView* value,
                         const std::string& unit) {
    if (unit.empty() && value && value->isNumber) return value->number;
    return Arg(link.Call("CellResult", {doc, shape, Bytes(name), Bytes(unit)}), 0).toDouble();
  }
  static std::string ResultStrOf(BusLink& link, std::uint32_t doc, std::uint32_t shape,
                                 std::string_view name, const wire::CellView* value,
                                 const std::string& unit) {
    if (unit.empty() && value) return std::string(value->text);
    return TextOf(Arg(link.Call("CellResultStr", {doc, shape, Bytes(name), Bytes(unit)}), 0));
  }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  std::uint32_t shape_;
  std::string name_;
  CellPtr value_;  // nullptr: not known here
};

class RemoteConnectList;

// A connection of a list's target, living in its list or in the list's batch (either of which
// keeps the target's record).
class RemoteConnection final : public tw::host::Connection {
 public:
  RemoteConnection(const RemoteConnectList& list, const wire::GlueView& glue)
      : list_(list), glue_(glue), toCell_(*this) {}

  std::shared_ptr<tw::host::Shape> FromSheet() const override;
  // The target's cell need not exist; it is looked up when it is read.
  std::shared_ptr<tw::host::Cell> ToCell() const override;

 private:
  // The target's cell, named by the glue record and read from the target's record (or, when
  // the record lacks it, asked of the viewer); everything it needs lives with the connection.
  class TargetCell final : public tw::host::Cell {
   public:
    explicit TargetCell(const RemoteConnection& connection) : connection_(connection) {}
    std::string Name() const override { return std::string(connection_.glue_.toCell); }
    double Result(const std::string& unit) const override;
    std::string ResultStr(const std::string& unit) const override;

   private:
    const wire::CellView* Value() const;
    const RemoteConnection& connection_;
    mutable const wire::CellView* value_ = nullptr;
    mutable bool looked_ = false;
  };

  const RemoteConnectList& list_;
  const wire::GlueView& glue_;
  mutable TargetCell toCell_;  // refers to this connection, which never moves
};

// A shape's incoming connections, made with the list: a run reads every one of them. A list
// of a batch's shape lives in the batch, with its connections; any other owns them.
class RemoteConnectList final : public tw::host::ConnectList,
                                public std::enable_shared_from_this<RemoteConnectList> {
 public:
  RemoteConnectList(std::shared_ptr<BusLink> link, std::uint32_t doc, Records set,
                    const wire::ShapeView& target)
      : link_(std::move(link)), doc_(doc), set_(std::move(set)), target_(target) {
    own_.reserve(target.glueCount);  // no moves: each refers to this list
    for (auto glue = set_->views.GlueBegin(target); glue != set_->views.GlueEnd(target); ++glue)
      own_.emplace_back(*this, *glue);
    first_ = own_.data();
  }
  // Its connections are made by the batch right after it, at `first`.
  RemoteConnectList(ShapeBatch& batch, const wire::ShapeView& target, RemoteConnection* first)
      : doc_(batch.Doc()), target_(target), batch_(&batch), first_(first) {}

  int Count() const override { return static_cast<int>(target_.glueCount); }
  std::shared_ptr<tw::host::Connection> Item(int index) const override {
    tw::host::CheckIndex(index, target_.glueCount);
    return {Owner(), first_ + (static_cast<std::size_t>(index) - 1)};
  }

  // What keeps this list and its connections.
  std::shared_ptr<const void> Owner() const {
    if (batch_) return batch_->shared_from_this();
    return shared_from_this();
  }
  const std::shared_ptr<BusLink>& Link() const { return batch_ ? batch_->Link() : link_; }
  std::uint32_t Doc() const { return doc_; }
  const Records& Set() const { return batch_ ? batch_->Set() : set_; }
  const wire::ShapeView& Target() const { return target_; }
  ShapeBatch* Batch() const { return batch_; }

 private:
  std::shared_ptr<BusLink> link_;  // these two are empty in a batch
  std::uint32_t doc_;
  Records set_;
  const wire::ShapeView& target_;
  ShapeBatch* batch_ = nullptr;
  std::vector<RemoteConnection> own_;
  RemoteConnection* first_ = nullptr;
};

std::shared_ptr<tw::host::Shape> RemoteConnection::FromSheet() const {
  if (ShapeBatch* batch = list_.Batch(); batch != nullptr && glue_.fromListed < batch->Size()) {
    return batch->Item(glue_.fromListed);
  }
  return std::make_shared<RemoteShape>(list_.Link(), list_.Doc(), glue_.from,
                                       std::string(glue_.fromName));
}

std::shared_ptr<tw::host::Cell> RemoteConnection::ToCell() const {
  return {list_.Owner(), &toCell_};
}

const wire::CellView* RemoteConnection::TargetCell::Value() const {
  if (!looked_) {
    const RemoteConnectList& list = connection_.list_;
    value_ = FindCell(*list.Set(), list.Target(), connection_.glue_.toCell);
    looked_ = true;
  }
  return value_;
}

double RemoteConnection::TargetCell::Result(const std::string& unit) const {
  const RemoteConnectList& list = connection_.list_;
  return RemoteCell::ResultOf(*list.Link(), list.Doc(), list.Target().id, connection_.glue_.toCell,
                              Value(), unit);
}

std::string RemoteConnection::TargetCell::ResultStr(const std::string& unit) const {
  const RemoteConnectList& list = connection_.list_;
  return RemoteCell::ResultStrOf(*list.Link(), list.Doc(), list.Target().id,
                                 connection_.glue_.toCell, Value(), unit);
}

}  // namespace

Records DecodeRecords(const QVariant& bytes) {
  auto set = std::make_shared<RecordSet>();
  set->bytes = bytes.toByteArray();  // shares the answer's bytes, which the views point into
  const QByteArray& raw = set->bytes;
  try {
    set->views = wire::DecodeShapeViews(
        std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
  } catch (const wire::WireError& error) {
    throw HostError(std::string("Drafton's answer cannot be read: ") + error.what());
  }
  return set;
}

std::shared_ptr<ShapeBatch> DecodeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc,
                                        const QVariant& bytes) {
  return std::make_shared<ShapeBatch>(link, doc, DecodeRecords(bytes));
}

// The batch's connection lists, made as they are asked for; reserved in full, so that none
// moves.
struct BatchConnections {
  std::vector<RemoteConnectList> lists;
  std::vector<RemoteConnection> connections;
  std::vector<std::uint32_t> listOf;  // by shape index: 1 + the index in lists, 0: not made
};

ShapeBatch::ShapeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc, Records records)
    : link_(link), doc_(doc), records_(std::move(records)) {
  const auto count = static_cast<std::uint32_t>(records_->views.shapes.size());
  shapes_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    shapes_.push_back(RemoteShape(*this, i, records_->views.shapes[i]));
}

ShapeBatch::~ShapeBatch() = default;

std::shared_ptr<tw::host::ConnectList> ShapeBatch::FromConnects(std::size_t index) {
  const wire::ShapeViews& views = records_->views;
  if (!connections_) {
    connections_ = std::make_unique<BatchConnections>();
    connections_->lists.reserve(views.shapes.size());
    connections_->connections.reserve(views.glue.size());
    connections_->listOf.assign(views.shapes.size(), 0);
  }
  BatchConnections& made = *connections_;
  std::uint32_t& at = made.listOf[index];
  if (at == 0) {
    const wire::ShapeView& target = views.shapes[index];
    RemoteConnectList& list =
        made.lists.emplace_back(*this, target, made.connections.data() + made.connections.size());
    for (auto glue = views.GlueBegin(target); glue != views.GlueEnd(target); ++glue)
      made.connections.emplace_back(list, *glue);
    at = static_cast<std::uint32_t>(made.lists.size());
  }
  return {shared_from_this(), &made.lists[at - 1]};
}

RemoteShape::RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, Records set,
                         const wire::ShapeView& record)
    : link_(std::move(link)), doc_(doc), id_(record.id), set_(std::move(set)), record_(&record) {}

RemoteShape::RemoteShape(ShapeBatch& batch, std::uint32_t index, const wire::ShapeView& record)
    : doc_(batch.Doc()), id_(record.id), record_(&record), batch_(&batch), index_(index) {}

const std::shared_ptr<BusLink>& RemoteShape::LinkRef() const {
  return batch_ ? batch_->Link() : link_;
}

const Records& RemoteShape::SetRef() const { return batch_ ? batch_->Set() : set_; }

RemoteShape::RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t id,
                         std::string name, std::optional<std::int32_t> memberCount)
    : link_(std::move(link)),
      doc_(doc),
      id_(id),
      name_(std::move(name)),
      memberCount_(memberCount) {}

const wire::ShapeView& RemoteShape::Record() const {
  if (!record_) {
    Records records = DecodeRecords(Arg(LinkRef()->Call("ShapeRecord", {doc_, id_}), 0));
    if (records->views.shapes.size() != 1)
      throw HostError("Drafton sent no record of the shape \"" + name_ + "\"");
    set_ = std::move(records);
    record_ = &set_->views.shapes.front();
  }
  return *record_;
}

std::shared_ptr<tw::host::ConnectList> RemoteShape::FromConnects() const {
  if (batch_) return batch_->FromConnects(index_);
  if (!incoming_) {
    const wire::ShapeView& record = Record();
    incoming_ = std::make_shared<RemoteConnectList>(link_, doc_, set_, record);
  }
  return incoming_;
}

// The viewer has no inherited cells, so every cell is local.
bool RemoteShape::CellExists(const std::string& cellName, int /*localOnly*/) const {
  const wire::ShapeView& record = Record();
  return FindCell(*SetRef(), record, cellName) != nullptr;
}

std::shared_ptr<tw::host::Cell> RemoteShape::Cells(const std::string& cellName) const {
  const wire::ShapeView& record = Record();
  if (const wire::CellView* cell = FindCell(*SetRef(), record, cellName))
    return std::make_shared<RemoteCell>(LinkRef(), doc_, id_, cellName, CellPtr(SetRef(), cell));
  // Not in the record: the viewer says why (or, should it have the cell, gives it).
  const auto args = LinkRef()->Call("Cell", {doc_, id_, Bytes(cellName)});
  auto asked = std::make_shared<AskedCell>();
  asked->text = TextOf(Arg(args, 0));
  asked->view = {{}, asked->text, Arg(args, 1).toBool(), Arg(args, 2).toDouble()};
  return std::make_shared<RemoteCell>(LinkRef(), doc_, id_, cellName, CellPtr(asked, &asked->view));
}

std::shared_ptr<tw::host::ShapeList> RemoteShape::Shapes() const {
  // A search through a page's groups asks every shape for its members: the page index
  // says how many there are, so that only groups cost a call.
  const std::int32_t members = record_ || !memberCount_ ? Record().memberCount : *memberCount_;
  if (members == 0) {
    return std::make_shared<RemoteShapeList>(
        std::make_shared<ShapeBatch>(LinkRef(), doc_, std::make_shared<const RecordSet>()));
  }
  return std::make_shared<RemoteShapeList>(
      DecodeBatch(LinkRef(), doc_, Arg(LinkRef()->Call("Members", {doc_, id_}), 0)));
}

std::shared_ptr<tw::host::Shape> RemoteShapeList::Item(int index) const {
  tw::host::CheckIndex(index, batch_->Size());
  return {batch_, &batch_->At(static_cast<std::size_t>(index) - 1)};
}

void RemotePageShapes::Load() const {
  if (loaded_) return;
  entries_ = Decoded(Arg(link_->Call("PageShapes", {doc_, page_}), 0), wire::DecodeEntries);
  byName_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
  loaded_ = true;
}

int RemotePageShapes::Count() const {
  Load();
  return static_cast<int>(entries_.size());
}

std::shared_ptr<tw::host::Shape> RemotePageShapes::Item(int index) const {
  Load();
  tw::host::CheckIndex(index, entries_.size());
  const wire::ShapeEntry& entry = entries_[static_cast<std::size_t>(index) - 1];
  return std::make_shared<RemoteShape>(link_, doc_, entry.id, entry.name, entry.memberCount);
}

std::shared_ptr<tw::host::Shape> RemotePageShapes::ItemByName(const std::string& name) const {
  if (!loaded_) {
    if (auto shape = link_->Recent().TopLevel(doc_, page_, name)) return shape;
  }
  Load();
  std::optional<std::size_t> found;
  if (const auto exact = byName_.find(name); exact != byName_.end()) {
    found = exact->second;
  } else {
    if (byFoldedName_.empty()) {
      byFoldedName_.reserve(entries_.size());
      for (std::size_t i = 0; i < entries_.size(); ++i)
        byFoldedName_.emplace(tw::FoldKey(entries_[i].name), i);
    }
    if (const auto folded = byFoldedName_.find(tw::FoldKey(name)); folded != byFoldedName_.end())
      found = folded->second;
  }
  if (found) {
    const wire::ShapeEntry& entry = entries_[*found];
    return std::make_shared<RemoteShape>(link_, doc_, entry.id, entry.name, entry.memberCount);
  }
  // Not a top-level shape: the viewer's error says so.
  const auto args = link_->Call("PageShapeByName", {doc_, page_, Bytes(name)});
  return std::make_shared<RemoteShape>(link_, doc_, Arg(args, 0).toUInt(), TextOf(Arg(args, 1)));
}

}  // namespace drafton::remote
