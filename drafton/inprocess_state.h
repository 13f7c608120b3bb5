#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drafton/drawing.h"
#include "drafton/name_index.h"
#include "run/host.h"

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
  // A cell of a glue, whose name lives as long as the document.
  CellImpl(const ShapeImpl& shape, const std::string* name) : shape_(shape), name_(name) {}
  // A cell asked for by name; `keep` keeps the shape's document alive.
  CellImpl(std::shared_ptr<DocState> keep, const ShapeImpl& shape, std::string name)
      : keep_(std::move(keep)), shape_(shape), own_(std::move(name)), name_(&own_) {}
  CellImpl(const CellImpl& other) = delete;
  CellImpl(CellImpl&& other) noexcept
      : keep_(std::move(other.keep_)),
        shape_(other.shape_),
        own_(std::move(other.own_)),
        name_(other.name_ == &other.own_ ? &own_ : other.name_) {}

  std::string Name() const override { return *name_; }
  double Result(const std::string& unit) const override;
  std::string ResultStr(const std::string& unit) const override;

 private:
  CellValue Value() const;

  std::shared_ptr<DocState> keep_;
  const ShapeImpl& shape_;
  std::string own_;
  const std::string* name_;
};

// One connect as its target sees it. The document owns it, so handing it out costs no
// allocation.
class Glue final : public tw::host::Connection {
 public:
  Glue(ShapeImpl* fromShape, ShapeImpl& target, const std::string* cellName)
      : from(fromShape), toCell(cellName), cell_(target, cellName) {}

  std::shared_ptr<tw::host::Shape> FromSheet() const override;
  std::shared_ptr<tw::host::Cell> ToCell() const override;

  ShapeImpl* from;
  const std::string* toCell;

 private:
  CellImpl cell_;
};

// A shape's incoming connections, kept by the shape.
class ConnectListImpl final : public tw::host::ConnectList {
 public:
  explicit ConnectListImpl(const ShapeImpl& target) : target_(target) {}
  int Count() const override;
  std::shared_ptr<tw::host::Connection> Item(int index) const override;

 private:
  const ShapeImpl& target_;
};

class ShapeImpl final : public tw::host::Shape {
 public:
  ShapeImpl(DocState& doc, PageState& page, const ShapeData& data, std::uint32_t id, bool topLevel)
      : connectList_(*this), doc_(doc), page_(page), data_(data), id_(id), topLevel_(topLevel) {}
  ShapeImpl(const ShapeImpl&) = delete;
  ShapeImpl& operator=(const ShapeImpl&) = delete;

  std::string Name() const override { return data_.name; }
  std::string Text() const override { return data_.text; }
  tw::host::Place PlaceOf() const override { return id_; }
  int ConnectsCount() const override { return connectsCount; }
  std::shared_ptr<tw::host::ConnectList> FromConnects() const override;
  bool OneD() const override { return data_.oneD; }
  bool CellExists(const std::string& cellName, int localOnly) const override;
  std::shared_ptr<tw::host::Cell> Cells(const std::string& cellName) const override;
  std::shared_ptr<tw::host::ShapeList> Shapes() const override;

  // The value of a named or connection-point cell; nothing when the shape has no such cell.
  std::optional<CellValue> ValueOf(std::string_view cellName) const;

  const ShapeData& Data() const { return data_; }
  DocState& Doc() const { return doc_; }
  PageState& Page() const { return page_; }
  std::uint32_t Id() const { return id_; }
  bool TopLevel() const { return topLevel_; }

  // Filled once when the document opens.
  std::vector<ShapeImpl*> members;
  std::vector<Glue> fromConnects;
  int connectsCount = 0;

 private:
  ConnectListImpl connectList_;
  DocState& doc_;
  PageState& page_;
  const ShapeData& data_;
  std::uint32_t id_;
  bool topLevel_;
};

struct PageState {
  const PageData* data = nullptr;
  std::vector<ShapeImpl*> topLevel;  // page order
  std::vector<ShapeImpl*> byPlace;   // every shape, members too, depth first
  NameIndex byName;                  // places by name

  ShapeImpl* Find(std::string_view name) const;
};

// The ordered selection of a window. Adding and removing cost O(1): removed entries leave
// holes in the order that are squeezed out once they outnumber the selected shapes.
class Selection {
 public:
  explicit Selection(std::size_t shapeCount) : slot_(shapeCount, 0) {}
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
  ShapeImpl* AddShape(PageState& page, const ShapeData& data, bool topLevel);
  static ShapeImpl* ShapeOf(const PageState& page, std::size_t place, const std::string& name);

  DrawingData data_;
  std::deque<ShapeImpl> shapes_;  // by id; a deque keeps their addresses
  std::vector<PageState> pages_;
  std::size_t activePage_ = 0;
};

// Lists handed out by the host share ownership of their document.
class ShapeListImpl final : public tw::host::ShapeList {
 public:
  // A view of a list the document keeps.
  ShapeListImpl(std::shared_ptr<DocState> doc, const std::vector<ShapeImpl*>* items)
      : doc_(std::move(doc)), items_(items) {}
  // A list that holds its own items (a snapshot).
  ShapeListImpl(std::shared_ptr<DocState> doc, std::vector<ShapeImpl*>&& items)
      : doc_(std::move(doc)), own_(std::move(items)), items_(&own_) {}
  ShapeListImpl(const ShapeListImpl&) = delete;
  ShapeListImpl& operator=(const ShapeListImpl&) = delete;

  int Count() const override { return static_cast<int>(items_->size()); }
  std::shared_ptr<tw::host::Shape> Item(int index) const override;

 private:
  std::shared_ptr<DocState> doc_;
  std::vector<ShapeImpl*> own_;
  const std::vector<ShapeImpl*>* items_;
};

// Throws HostError unless 1 <= index <= count.
void CheckIndex(int index, std::size_t count);

}  // namespace drafton::inprocess
