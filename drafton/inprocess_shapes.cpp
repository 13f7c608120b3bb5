#include <utility>
#include <variant>

#include "drafton/cell_values.h"
#include "drafton/inprocess_state.h"

namespace drafton::inprocess {
namespace {

using tw::host::HostError;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void NoSuchCell(const ShapeImpl& shape, const std::string& cellName) {
  throw HostError("the shape " + Quoted(shape.Name()) + " has no cell " + Quoted(cellName));
}

// Values are given in the cell's own unit; converting between units is not offered.
void CheckUnit(const std::string& unit) {
  if (!unit.empty()) {
    throw HostError("the unit " + Quoted(unit) + " is not supported (only \"\", the cell's own)");
  }
}

// A cell is looked up when it is read, so a cell object names a cell that may not exist
// (the target cell of a connect need not be listed among the shape's cells).
class CellImpl final : public tw::host::Cell {
 public:
  CellImpl(std::shared_ptr<DocState> doc, const ShapeImpl& shape, std::string name)
      : doc_(std::move(doc)), shape_(shape), name_(std::move(name)) {}

  std::string Name() const override { return name_; }

  double Result(const std::string& unit) const override {
    CheckUnit(unit);
    const CellValue value = Value();
    if (const double* number = std::get_if<double>(&value)) return *number;
    const auto& text = std::get<std::string>(value);
    if (const auto number = ParseCellNumber(text)) return *number;
    throw HostError("the cell " + Quoted(name_) + " of the shape " + Quoted(shape_.Name()) +
                    " holds the text " + Quoted(text) + ", which is not a number");
  }

  std::string ResultStr(const std::string& unit) const override {
    CheckUnit(unit);
    const CellValue value = Value();
    if (const double* number = std::get_if<double>(&value)) return FormatCellNumber(*number);
    return std::get<std::string>(value);
  }

 private:
  CellValue Value() const {
    auto value = shape_.ValueOf(name_);
    if (!value) NoSuchCell(shape_, name_);
    return std::move(*value);
  }

  std::shared_ptr<DocState> doc_;  // keeps the shape alive
  const ShapeImpl& shape_;
  std::string name_;
};

class ConnectionImpl final : public tw::host::Connection {
 public:
  ConnectionImpl(std::shared_ptr<DocState> doc, const ShapeImpl& target, const Glue& glue)
      : doc_(std::move(doc)), target_(target), glue_(glue) {}

  std::shared_ptr<tw::host::Shape> FromSheet() const override { return doc_->Handle(glue_.from); }
  std::shared_ptr<tw::host::Cell> ToCell() const override {
    return std::make_shared<CellImpl>(doc_, target_, *glue_.toCell);
  }

 private:
  std::shared_ptr<DocState> doc_;
  const ShapeImpl& target_;
  const Glue& glue_;
};

class ConnectListImpl final : public tw::host::ConnectList {
 public:
  ConnectListImpl(std::shared_ptr<DocState> doc, const ShapeImpl& target)
      : doc_(std::move(doc)), target_(target) {}

  int Count() const override { return static_cast<int>(target_.fromConnects.size()); }
  std::shared_ptr<tw::host::Connection> Item(int index) const override {
    CheckIndex(index, target_.fromConnects.size());
    return std::make_shared<ConnectionImpl>(
        doc_, target_, target_.fromConnects[static_cast<std::size_t>(index) - 1]);
  }

 private:
  std::shared_ptr<DocState> doc_;
  const ShapeImpl& target_;
};

}  // namespace

std::optional<CellValue> ShapeImpl::ValueOf(std::string_view cellName) const {
  // Shapes hold a handful of cells, so a scan beats keeping a map per shape.
  for (const auto& cell : data_.cells) {
    if (cell.name == cellName) return cell.value;
  }
  const auto point = ParseConnectionCell(cellName);
  if (!point || point->row > data_.connectionPoints.size()) return std::nullopt;
  const Point& fraction = data_.connectionPoints[point->row - 1];
  if (point->isX) return data_.hasBox ? fraction.x * data_.size.x : fraction.x;
  return data_.hasBox ? fraction.y * data_.size.y : fraction.y;
}

bool ShapeImpl::CellExists(const std::string& cellName, int /*localOnly*/) const {
  // The stand-in has no inherited cells: every cell is local.
  return ValueOf(cellName).has_value();
}

std::shared_ptr<tw::host::Cell> ShapeImpl::Cells(const std::string& cellName) const {
  if (!ValueOf(cellName)) NoSuchCell(*this, cellName);
  return std::make_shared<CellImpl>(doc_.shared_from_this(), *this, cellName);
}

std::shared_ptr<tw::host::ConnectList> ShapeImpl::FromConnects() const {
  return std::make_shared<ConnectListImpl>(doc_.shared_from_this(), *this);
}

std::shared_ptr<tw::host::ShapeList> ShapeImpl::Shapes() const {
  return std::make_shared<ShapeListImpl>(doc_.shared_from_this(), &members);
}

}  // namespace drafton::inprocess
