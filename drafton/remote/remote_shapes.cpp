#include "drafton/remote/remote_shapes.h"

#include <QByteArray>

#include "drafton/inprocess_state.h"
#include "model/text.h"

namespace drafton::remote {
namespace {

using tw::host::HostError;

QByteArray Bytes(const std::string& text) {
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

const wire::CellRecord* FindCell(const wire::ShapeRecord& record, const std::string& name) {
  for (const auto& cell : record.cells) {
    if (cell.name == name) return &cell;
  }
  return nullptr;
}

using CellPtr = std::shared_ptr<const wire::CellRecord>;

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
    if (unit.empty() && value_ && value_->isNumber) return value_->number;
    return Arg(link_->Call("CellResult", {doc_, shape_, Bytes(name_), Bytes(unit)}), 0).toDouble();
  }

  std::string ResultStr(const std::string& unit) const override {
    if (unit.empty() && value_) return value_->text;
    return TextOf(Arg(link_->Call("CellResultStr", {doc_, shape_, Bytes(name_), Bytes(unit)}), 0));
  }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  std::uint32_t shape_;
  std::string name_;
  CellPtr value_;  // nullptr: not known here
};

class RemoteConnectList;

// A connection of a list's target, living in its list (which keeps the target's record).
class RemoteConnection final : public tw::host::Connection {
 public:
  RemoteConnection(const RemoteConnectList& list, const wire::GlueRecord& glue)
      : list_(list), glue_(glue) {}

  std::shared_ptr<tw::host::Shape> FromSheet() const override;
  // The target's cell need not exist; it is looked up when it is read.
  std::shared_ptr<tw::host::Cell> ToCell() const override;

 private:
  const RemoteConnectList& list_;
  const wire::GlueRecord& glue_;
  mutable std::optional<RemoteCell> toCell_;
};

// A shape's incoming connections, made with the list: a run reads every one of them.
class RemoteConnectList final : public tw::host::ConnectList,
                                public std::enable_shared_from_this<RemoteConnectList> {
 public:
  RemoteConnectList(std::shared_ptr<BusLink> link, std::uint32_t doc, RecordPtr target)
      : link_(std::move(link)), doc_(doc), target_(std::move(target)) {
    connections_.reserve(target_->glue.size());  // no moves: each refers to this list
    for (const auto& glue : target_->glue) connections_.emplace_back(*this, glue);
  }

  int Count() const override { return static_cast<int>(connections_.size()); }
  std::shared_ptr<tw::host::Connection> Item(int index) const override {
    inprocess::CheckIndex(index, connections_.size());
    return {shared_from_this(), &connections_[static_cast<std::size_t>(index) - 1]};
  }

  const std::shared_ptr<BusLink>& Link() const { return link_; }
  std::uint32_t Doc() const { return doc_; }
  const RecordPtr& Target() const { return target_; }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  RecordPtr target_;
  mutable std::vector<RemoteConnection> connections_;
};

std::shared_ptr<tw::host::Shape> RemoteConnection::FromSheet() const {
  return std::make_shared<RemoteShape>(list_.Link(), list_.Doc(), glue_.from, glue_.fromName);
}

std::shared_ptr<tw::host::Cell> RemoteConnection::ToCell() const {
  if (!toCell_) {
    const RecordPtr& target = list_.Target();
    const wire::CellRecord* cell = FindCell(*target, glue_.toCell);
    toCell_.emplace(list_.Link(), list_.Doc(), target->id, glue_.toCell,
                    cell ? CellPtr(target, cell) : nullptr);
  }
  return {list_.shared_from_this(), &*toCell_};
}

}  // namespace

Records DecodeRecords(const QVariant& bytes) {
  return std::make_shared<const std::vector<wire::ShapeRecord>>(Decoded(bytes, wire::DecodeShapes));
}

std::shared_ptr<ShapeBatch> DecodeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc,
                                        const QVariant& bytes) {
  return std::make_shared<ShapeBatch>(link, doc, DecodeRecords(bytes));
}

ShapeBatch::ShapeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc, Records records)
    : doc_(doc), records_(std::move(records)) {
  shapes_.reserve(records_->size());
  for (const wire::ShapeRecord& record : *records_)
    shapes_.emplace_back(link, doc, RecordPtr(records_, &record));
}

RemoteShape::RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, RecordPtr record)
    : link_(std::move(link)), doc_(doc), id_(record->id), record_(std::move(record)) {}

RemoteShape::RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t id,
                         std::string name, std::optional<std::int32_t> memberCount)
    : link_(std::move(link)),
      doc_(doc),
      id_(id),
      name_(std::move(name)),
      memberCount_(memberCount) {}

const RecordPtr& RemoteShape::FullRecord() const {
  if (!record_) {
    const Records records = DecodeRecords(Arg(link_->Call("ShapeRecord", {doc_, id_}), 0));
    if (records->size() != 1)
      throw HostError("Drafton sent no record of the shape \"" + name_ + "\"");
    record_ = RecordPtr(records, &records->front());
  }
  return record_;
}

const wire::ShapeRecord& RemoteShape::Record() const { return *FullRecord(); }

std::shared_ptr<tw::host::ConnectList> RemoteShape::FromConnects() const {
  if (!incoming_) incoming_ = std::make_shared<RemoteConnectList>(link_, doc_, FullRecord());
  return incoming_;
}

// The viewer has no inherited cells, so every cell is local.
bool RemoteShape::CellExists(const std::string& cellName, int /*localOnly*/) const {
  return FindCell(Record(), cellName) != nullptr;
}

std::shared_ptr<tw::host::Cell> RemoteShape::Cells(const std::string& cellName) const {
  const RecordPtr& record = FullRecord();
  if (const wire::CellRecord* cell = FindCell(*record, cellName))
    return std::make_shared<RemoteCell>(link_, doc_, id_, cellName, CellPtr(record, cell));
  // Not in the record: the viewer says why (or, should it have the cell, gives it).
  const auto args = link_->Call("Cell", {doc_, id_, Bytes(cellName)});
  auto cell = std::make_shared<const wire::CellRecord>(wire::CellRecord{
      cellName, TextOf(Arg(args, 0)), Arg(args, 1).toBool(), Arg(args, 2).toDouble()});
  return std::make_shared<RemoteCell>(link_, doc_, id_, cellName, std::move(cell));
}

std::shared_ptr<tw::host::ShapeList> RemoteShape::Shapes() const {
  // A search through a page's groups asks every shape for its members: the page index
  // says how many there are, so that only groups cost a call.
  const std::int32_t members = record_ || !memberCount_ ? Record().memberCount : *memberCount_;
  if (members == 0) {
    return std::make_shared<RemoteShapeList>(std::make_shared<ShapeBatch>(
        link_, doc_, std::make_shared<const std::vector<wire::ShapeRecord>>()));
  }
  return std::make_shared<RemoteShapeList>(
      DecodeBatch(link_, doc_, Arg(link_->Call("Members", {doc_, id_}), 0)));
}

std::shared_ptr<tw::host::Shape> RemoteShapeList::Item(int index) const {
  inprocess::CheckIndex(index, batch_->Size());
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
  inprocess::CheckIndex(index, entries_.size());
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
