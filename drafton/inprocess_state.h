#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drafton/drawing.h"
#include "run/host.h"

// The state of an open drawing behind the in-process host. A document owns all of its
// shapes; the objects handed out share ownership of the document, so they stay valid
// (and the same objects) for as long as anyone holds them.
namespace drafton::inprocess {

class DocState;
struct PageState;
class ShapeImpl;

// One connect as its target sees it.
struct Glue {
  ShapeImpl* from;
  const std::string* toCell;
};

class ShapeImpl final : public tw::host::Shape {
 public:
  ShapeImpl(DocState& doc, PageState& page, const ShapeData& data, std::uint32_t id, bool topLevel)
      : doc_(doc), page_(page), data_(data), id_(id), topLevel_(topLevel) {}
  ShapeImpl(const ShapeImpl&) = delete;
  ShapeImpl& operator=(const ShapeImpl&) = delete;

  std::string Name() const override { return data_.name; }
  std::string Text() const override { return data_.text; }
  int ConnectsCount() const override { return connectsCount; }
  std::shared_ptr<tw::host::ConnectList> FromConnects() const override;
  bool OneD() const override { return data_.oneD; }
  bool CellExists(const std::string& cellName, int localOnly) const override;
  std::shared_ptr<tw::host::Cell> Cells(const std::string& cellName) const override;
  std::shared_ptr<tw::host::ShapeList> Shapes() const override;

  // The value of a named or connection-point cell; nothing when the shape has no such cell.
  std::optional<CellValue> ValueOf(std::string_view cellName) const;

  DocState& Doc() const { return doc_; }
  PageState& Page() const { return page_; }
  std::uint32_t Id() const { return id_; }
  bool TopLevel() const { return topLevel_; }

  // Filled once when the document opens.
  std::vector<ShapeImpl*> members;
  std::vector<Glue> fromConnects;
  int connectsCount = 0;

 private:
  DocState& doc_;
  PageState& page_;
  const ShapeData& data_;
  std::uint32_t id_;
  bool topLevel_;
};

struct PageState {
  const PageData* data = nullptr;
  std::vector<ShapeImpl*> topLevel;                          // page order
  std::unordered_map<std::string, ShapeImpl*> byFoldedName;  // every shape, members too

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
  int windowType = tw::host::Window::kDrawingWindow;
  bool open = true;

 private:
  ShapeImpl* AddShape(PageState& page, const ShapeData& data, bool topLevel);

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
