#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/place.h"
#include "host/shape_records.h"

// The Drafton automation interface: exactly the operations the system uses. Lists are
// indexed from 1. Every operation may throw HostError when the host cannot answer (a
// shape that is not there, a cell that cannot be read, a host that has gone away).
namespace tw::host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws HostError unless 1 <= index <= count: the check of every 1-based list item.
void CheckIndex(int index, std::size_t count);

// For a host's ReadRecords: how many of the `count` items from `first` a list of `size` items
// has. When it has fewer, out.failure is the error Item gives for the first that is missing.
std::size_t RecordsInRange(int first, int count, std::size_t size, ShapeRecords& out);

class Shape;

class Cell {
 public:
  virtual ~Cell() = default;
  virtual std::string Name() const = 0;
  // The value as a number; a host error when it is not one.
  virtual double Result(const std::string& unit) const = 0;
  virtual std::string ResultStr(const std::string& unit) const = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // The shape glued to the connection's target.
  virtual std::shared_ptr<Shape> FromSheet() const = 0;
  // The target's cell at which the shape is glued.
  virtual std::shared_ptr<Cell> ToCell() const = 0;
};

class ShapeList {
 public:
  virtual ~ShapeList() = default;
  virtual int Count() const = 0;
  virtual std::shared_ptr<Shape> Item(int index) const = 0;
  // The records of the items from `first` on, at most `count` of them (fewer at the end of
  // the list), in `out`, which is emptied first. This one asks each item and keeps what it
  // answers; a host that holds its shapes' data answers from there. An item that cannot be
  // read ends the records before it, and out.failure says why; a value that cannot be read
  // is left for its cell to answer.
  virtual void ReadRecords(int first, int count, const RecordCells& cells, ShapeRecords& out) const;
};

class ConnectList {
 public:
  virtual ~ConnectList() = default;
  virtual int Count() const = 0;
  virtual std::shared_ptr<Connection> Item(int index) const = 0;
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual std::string Name() const = 0;
  // Lets a run find its records of the shape without hashing its name (names are unique on
  // a page, so the place and the name identify the same shape).
  virtual Place PlaceOf() const { return kNoPlace; }
  virtual std::string Text() const = 0;
  // The connections in which this shape is glued to others; only their count is used.
  virtual int ConnectsCount() const = 0;
  // The connections in which other shapes are glued to this one.
  virtual std::shared_ptr<ConnectList> FromConnects() const = 0;
  virtual bool OneD() const = 0;
  virtual bool CellExists(const std::string& cellName, int localOnly) const = 0;
  virtual std::shared_ptr<Cell> Cells(const std::string& cellName) const = 0;
  // The members of a group shape (an empty list for other shapes).
  virtual std::shared_ptr<ShapeList> Shapes() const = 0;
};

// A page's shapes: a list that also finds a top-level shape by name (letter case ignored).
class PageShapes : public ShapeList {
 public:
  virtual std::shared_ptr<Shape> ItemByName(const std::string& name) const = 0;
};

class Page {
 public:
  virtual ~Page() = default;
  virtual std::shared_ptr<PageShapes> Shapes() const = 0;
  // The page's place among its document's pages, from 0 in the file's order (so that a
  // front end finds it again in the file); none from a host that cannot say.
  virtual std::optional<std::size_t> Index() const { return std::nullopt; }
};

// What Window::Select does with a shape; the values are Drafton's own.
enum class SelectAction : std::int32_t { kDeselect = 1, kSelect = 2 };

class Window {
 public:
  static constexpr int kDrawingWindow = 1;

  virtual ~Window() = default;
  virtual int Type() const = 0;
  virtual std::shared_ptr<ShapeList> Selection() const = 0;
  virtual void Select(const Shape& shape, SelectAction action) = 0;
  virtual void DeSelectAll() = 0;
};

class Document {
 public:
  virtual ~Document() = default;
  virtual std::string Name() const = 0;
  // The path of the document's file; empty when it has none (a new drawing).
  virtual std::string FullName() const { return {}; }
};

class Documents {
 public:
  virtual ~Documents() = default;
  virtual int Count() const = 0;
  virtual std::shared_ptr<Document> Item(int index) const = 0;
};

class Application {
 public:
  virtual ~Application() = default;
  virtual std::shared_ptr<Documents> GetDocuments() const = 0;
  virtual std::shared_ptr<Window> ActiveWindow() const = 0;
  virtual std::shared_ptr<Page> ActivePage() const = 0;
  // The document shown in the active window (the drawing a run converts).
  virtual std::shared_ptr<Document> ActiveDocument() const = 0;
  virtual void SetScreenupdating(bool on) = 0;
};

}  // namespace tw::host
