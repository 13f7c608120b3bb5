#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drafton/model/cell_values.h"
#include "drafton/model/drawing.h"
#include "drafton/model/name_index.h"
#include "host/host.h"

// The state of an open drawing behind the in-process host. A document owns all of its
// shapes; the objects handed out share ownership of the document, so they stay valid
// (and the same objects) for as long as anyone holds them.
namespace drafton::inprocess {

class DocState;
struct PageState;
class ShapeImpl;

// A cell of a shape, looked up when it is read: a cell object may name a cell the shape
// does not have (the target cell of a connect need not be listed among the shape's cells).
class CellImpl final : public tw::host::Cell {
 public:
  // A cell asked for by name; `keep` keeps the shape's document alive.
  CellImpl(std::shared_ptr<DocState> keep, const ShapeImpl& shape, std::string name)
      : keep_(std::move(keep)), shape_(shape), name_(std::move(name)) {}

  std::string Name() const override { return name_; }
  double Result(const std::string& unit) const override;
  std::string ResultStr(const std::string& unit) const override;

 private:
  std::shared_ptr<DocState> keep_;
  const ShapeImpl& shape_;
  std::string name_;
};

// One connect as its target sees it, and the target's cell it is glued to. The document
// owns it (a page keeps its glue in one block, by target), so handing either out costs no
// allocation. Its target is the shape whose range of the block holds it.
class Glue final : public tw::host::Connection, public tw::host::Cell {
 public:
  Glue() = default;
  Glue(ShapeImpl* fromShape, const std::string* cellName) : from(fromShape), toCell(cellName) {}

  std::shared_ptr<tw::host::Shape> FromSheet() const override;
  std::shared_ptr<tw::host::Cell> ToCell() const override;

  std::string Name() const override { return *toCell; }
  double Result(const std::string& unit) const override;
  std::string ResultStr(const std::string& unit) const override;

  // Found from the glue's place in its page's block: asked for only when the cell is read.
  const ShapeImpl& Target() const;

  ShapeImpl* from = nullptr;
  const std::string* toCell = nullptr;
};

// A shape is also its list of incoming connections.
class ShapeImpl final : public tw::host::Shape, public tw::host::ConnectList {
 public:
  ShapeImpl() = default;
  ShapeImpl(const ShapeImpl&) = delete;
  ShapeImpl& operator=(const ShapeImpl&) = delete;
  // For the block that holds a document's shapes, made at its full size before any is
  // handed out: they never move once the document is open.
  ShapeImpl(ShapeImpl&&) = default;

  std::string Name() const override { return data_->name; }
  std::string Text() const override { return data_->text; }
  tw::host::Place PlaceOf() const override { return id_; }
  int ConnectsCount() const override { return connectsCount_; }
  std::shared_ptr<tw::host::ConnectList> FromConnects() const override;
  bool OneD() const override { return data_->oneD; }
  bool CellExists(const std::string& cellName, int localOnly) const override;
  std::shared_ptr<tw::host::Cell> Cells(const std::string& cellName) const override;
  std::shared_ptr<tw::host::ShapeList> Shapes() const override;

  // The incoming connections.
  int Count() const override;
  std::shared_ptr<tw::host::Connection> Item(int index) const override;

  // The value of a named or connection-point cell; nothing when the shape has no such cell.
  std::optional<CellValue> ValueOf(std::string_view cellName) const;
  // The value of a connection-point cell; nothing when the shape has no such row.
  std::optional<double> PointValue(ConnectionCell point) const;

  const ShapeData& Data() const { return *data_; }
  DocState& Doc() const;
  PageState& Page() const { return *page_; }
  std::uint32_t Id() const { return id_; }
  bool TopLevel() const { return topLevel_ != 0; }
  // A group's shapes, and the incoming connections: ranges of the page's blocks.
  std::span<ShapeImpl* const> Members() const;
  std::span<Glue> Glued() const;

 private:
  friend class DocState;
  friend class Glue;

  // The next shape on the page by place, or nullptr: its ranges begin where this one's end.
  const ShapeImpl* Next() const;

  // A drawing holds many shapes: where their ranges begin in the page's blocks rather than
  // vectors or spans (a range ends where the next shape's begins), and the flag beside the id.
  PageState* page_ = nullptr;
  const ShapeData* data_ = nullptr;
  std::uint32_t membersFirst_ = 0;
  std::uint32_t glueFirst_ = 0;
  int connectsCount_ = 0;
  std::uint32_t id_ : 31 = 0;
  std::uint32_t topLevel_ : 1 = 0;
};

struct PageState {
  DocState* doc = nullptr;
  const PageData* data = nullptr;
  std::vector<ShapeImpl*> topLevel;  // page order
  std::span<ShapeImpl> byPlace;      // every shape, members too, depth first
  std::vector<ShapeImpl*> members;   // each group's members together, in order
  std::vector<Glue> glue;            // by target, then in the order the glue was made

  // The shape of that name (any letter case), or nullptr.
  ShapeImpl* Find(std::string_view name) const;
  // The place of a connect's end (by name when it is not a place); NameIndex::kNone when
  // the page has no such shape.
  std::uint32_t PlaceOf(ShapeEnd end) const;
  // The shape at a connect's end, or nullptr.
  ShapeImpl* EndShape(ShapeEnd end) const;

 private:
  // Built the first time a shape is asked for by name: opening needs none when the reader
  // resolved the glue and the selection.
  mutable NameIndex byName_;
  mutable bool indexed_ = false;
};

// The ordered selection of a window. Adding and removing cost O(1): removed entries leave
// holes in the order that are squeezed out once they outnumber the selected shapes.
class Selection {
 public:
  explicit Selection(std::size_t shapeCount) : slot_(shapeCount, 0) {}
  void Reserve(std::size_t count);
  void Add(ShapeImpl* shape);
  void Remove(const ShapeImpl* shape);
  void Clear();
  std::vector<ShapeImpl*> Snapshot() const;

 private:
  void Compact();
  std::vector<ShapeImpl*> order_;    // nullptr for a removed entry
  std::vector<std::uint32_t> slot_;  // by shape id: index in order_ + 1, 0 when not selected
  std::size_t holes_ = 0;
};

class DocState : public std::enable_shared_from_this<DocState> {
 public:
  // Builds every page's shapes and glue; a drawing that does not hold together (a connect
  // or a selected name without a shape, no pages) throws DrawingError.
  explicit DocState(DrawingData drawing);
  DocState(const DocState&) = delete;
  DocState& operator=(const DocState&) = delete;

  // Frees the connects of every page: the host's answers need only the glue, which points
  // to the pages' glue cells. The viewer, which draws glued ends from the connects, keeps them.
  void ReleaseConnects();

  const std::string& Name() const { return data_.name; }
  const std::string& FilePath() const { return data_.filePath; }
  std::size_t PageCount() const { return pages_.size(); }
  PageState& PageAt(std::size_t index) { return pages_[index]; }
  PageState& ActivePage() { return pages_[activePage_]; }
  std::size_t ActivePageIndex() const { return activePage_; }
  std::optional<std::size_t> FindPage(std::string_view name) const;
  void SetActivePage(std::size_t index);  // a new page starts with an empty selection

  ShapeImpl& ShapeAt(std::uint32_t id) { return shapes_[id]; }
  // Shares ownership of the document with `shape`'s holder.
  std::shared_ptr<tw::host::Shape> Handle(ShapeImpl* shape);
  // Throws HostError once the document has been closed.
  void RequireOpen() const;

  Selection selection;
  int selectionCalls = 0;  // Select and DeSelectAll through the Drafton interface
  int windowType = tw::host::Window::kDrawingWindow;
  bool open = true;

 private:
  DocState(std::size_t shapeCount, DrawingData&& drawing);
  ShapeImpl* AddShape(PageState& page, const ShapeData& data, bool topLevel);
  void AddGlue(PageState& page);

  DrawingData data_;               // less its selection, which the window holds once open
  std::vector<ShapeImpl> shapes_;  // by id, in one block
  std::uint32_t shapeCount_ = 0;
  std::vector<PageState> pages_;
  std::size_t activePage_ = 0;
};

// Lists handed out by the host share ownership of their document.
class ShapeListImpl final : public tw::host::ShapeList {
 public:
  // A view of a list the document keeps.
  ShapeListImpl(std::shared_ptr<DocState> doc, std::span<ShapeImpl* const> items)
      : doc_(std::move(doc)), items_(items) {}
  // A list that holds its own items (a snapshot).
  ShapeListImpl(std::shared_ptr<DocState> doc, std::vector<ShapeImpl*>&& items)
      : doc_(std::move(doc)), own_(std::move(items)), items_(own_) {}
  ShapeListImpl(const ShapeListImpl&) = delete;
  ShapeListImpl& operator=(const ShapeListImpl&) = delete;

  int Count() const override { return static_cast<int>(items_.size()); }
  std::shared_ptr<tw::host::Shape> Item(int index) const override;
  // From the shapes' data, which the document keeps (inprocess_records.cpp).
  void ReadRecords(int first, int count, const tw::host::RecordCells& cells,
                   tw::host::ShapeRecords& out) const override;

 private:
  std::shared_ptr<DocState> doc_;
  std::vector<ShapeImpl*> own_;
  std::span<ShapeImpl* const> items_;
};

}  // namespace drafton::inprocess
