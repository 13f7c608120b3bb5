#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drafton/remote/bus_link.h"
#include "drafton/wire/wire_format.h"
#include "host/host.h"

// Shapes, lists and cells of a remote viewer, answered from the records fetched in bulk.
// What a record does not hold (a cell the shape lacks, a unit, a text that is not a
// number) is asked of the viewer, whose answer or error is authoritative.
namespace drafton::remote {

class RemoteShape final : public tw::host::Shape {
 public:
  // A shape known by its full record.
  RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, Records set,
              const wire::ShapeView& record);
  // A shape known by id and name only (glued shapes, page index entries), and perhaps by its
  // number of members; the rest is fetched when first asked for.
  RemoteShape(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t id, std::string name,
              std::optional<std::int32_t> memberCount = std::nullopt);

  std::string Name() const override { return record_ ? std::string(record_->name) : name_; }
  // The viewer numbers the shapes of a document, members included, once and for good.
  tw::host::Place PlaceOf() const override { return id_; }
  std::string Text() const override { return std::string(Record().text); }
  int ConnectsCount() const override { return Record().connectsCount; }
  std::shared_ptr<tw::host::ConnectList> FromConnects() const override;
  bool OneD() const override { return Record().oneD; }
  bool CellExists(const std::string& cellName, int localOnly) const override;
  std::shared_ptr<tw::host::Cell> Cells(const std::string& cellName) const override;
  std::shared_ptr<tw::host::ShapeList> Shapes() const override;

  const BusLink* Link() const { return LinkRef().get(); }
  std::uint32_t Doc() const { return doc_; }
  std::uint32_t Id() const { return id_; }

 private:
  friend class ShapeBatch;
  // A shape of a batch, which keeps the link and the records for it.
  RemoteShape(ShapeBatch& batch, std::uint32_t index, const wire::ShapeView& record);
  const wire::ShapeView& Record() const;
  const std::shared_ptr<BusLink>& LinkRef() const;
  const Records& SetRef() const;

  std::shared_ptr<BusLink> link_;  // empty in a batch
  std::uint32_t doc_;
  std::uint32_t id_;
  std::string name_;  // empty when the record came with the shape
  std::optional<std::int32_t> memberCount_;
  mutable Records set_;  // holds record_; empty in a batch
  mutable const wire::ShapeView* record_ = nullptr;
  ShapeBatch* batch_ = nullptr;  // the batch this shape lives in, which keeps its connections
  std::uint32_t index_ = 0;      // in batch_
  mutable std::shared_ptr<tw::host::ConnectList> incoming_;  // made once, when first asked for
};

struct BatchConnections;

// The shapes of a list whose records were fetched together (a selection, a group's
// members), made at once: a run asks for each of them, so they cost one allocation together
// rather than one each.
// Their connection lists live in the batch too, and a glued shape that is in the batch is
// given as that shape.
class ShapeBatch : public std::enable_shared_from_this<ShapeBatch> {
 public:
  ShapeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc, Records records);
  ~ShapeBatch();
  std::size_t Size() const { return shapes_.size(); }
  std::uint32_t Doc() const { return doc_; }
  const std::vector<wire::ShapeView>& RecordList() const { return records_->views.shapes; }
  RemoteShape& At(std::size_t index) { return shapes_[index]; }
  // The batch must be held by a shared_ptr.
  std::shared_ptr<tw::host::Shape> Item(std::size_t index) {
    return {shared_from_this(), &shapes_[index]};
  }
  std::shared_ptr<tw::host::ConnectList> FromConnects(std::size_t index);
  // ShapeList::ReadRecords of the batch's shapes, from the records as they came.
  void ReadRecords(int first, int count, const tw::host::RecordCells& cells,
                   tw::host::ShapeRecords& out) const;
  const std::shared_ptr<BusLink>& Link() const { return link_; }
  const Records& Set() const { return records_; }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  Records records_;
  std::vector<RemoteShape> shapes_;  // by index in records_
  std::unique_ptr<BatchConnections> connections_;
};

class RemoteShapeList final : public tw::host::ShapeList {
 public:
  explicit RemoteShapeList(std::shared_ptr<ShapeBatch> batch) : batch_(std::move(batch)) {}
  int Count() const override { return static_cast<int>(batch_->Size()); }
  std::shared_ptr<tw::host::Shape> Item(int index) const override;
  void ReadRecords(int first, int count, const tw::host::RecordCells& cells,
                   tw::host::ShapeRecords& out) const override {
    batch_->ReadRecords(first, count, cells, out);
  }

 private:
  std::shared_ptr<ShapeBatch> batch_;
};

// A page's top-level shapes, from one index of their ids and names fetched on first use.
class RemotePageShapes final : public tw::host::PageShapes {
 public:
  RemotePageShapes(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t page)
      : link_(std::move(link)), doc_(doc), page_(page) {}
  int Count() const override;
  std::shared_ptr<tw::host::Shape> Item(int index) const override;
  std::shared_ptr<tw::host::Shape> ItemByName(const std::string& name) const override;

 private:
  void Load() const;

  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  std::uint32_t page_;
  mutable bool loaded_ = false;
  mutable std::vector<wire::ShapeEntry> entries_;
  // Names are looked up as the records give them, so the exact name is tried first and the
  // folded index is only made for a name in other letter case.
  mutable std::unordered_map<std::string_view, std::size_t> byName_;  // views of entries_
  mutable std::unordered_map<std::string, std::size_t> byFoldedName_;
};

// Decodes a bulk answer; a malformed one is a HostError.
Records DecodeRecords(const QVariant& bytes);
std::shared_ptr<ShapeBatch> DecodeBatch(const std::shared_ptr<BusLink>& link, std::uint32_t doc,
                                        const QVariant& bytes);

}  // namespace drafton::remote
