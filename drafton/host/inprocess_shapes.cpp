#include <algorithm>
#include <utility>
#include <variant>

#include "drafton/host/inprocess_state.h"
#include "drafton/model/cell_values.h"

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

// A handle that aliases the document, so it keeps it alive and costs no allocation. The
// interface hands out non-const objects, but every operation on them is const.
template <class Interface, class Impl>
std::shared_ptr<Interface> Alias(const DocState& doc, const Impl* object) {
  return {const_cast<DocState&>(doc).shared_from_this(), const_cast<Impl*>(object)};
}

CellValue ValueOf(const ShapeImpl& shape, const std::string& cellName) {
  auto value = shape.ValueOf(cellName);
  if (!value) NoSuchCell(shape, cellName);
  return std::move(*value);
}

double Result(const ShapeImpl& shape, const std::string& cellName, const std::string& unit) {
  CheckUnit(unit);
  const CellValue value = ValueOf(shape, cellName);
  if (const double* number = std::get_if<double>(&value)) return *number;
  const auto& text = std::get<std::string>(value);
  if (const auto number = ParseCellNumber(text)) return *number;
  throw HostError("the cell " + Quoted(cellName) + " of the shape " + Quoted(shape.Name()) +
                  " holds the text " + Quoted(text) + ", which is not a number");
}

std::string ResultStr(const ShapeImpl& shape, const std::string& cellName,
                      const std::string& unit) {
  CheckUnit(unit);
  const CellValue value = ValueOf(shape, cellName);
  if (const double* number = std::get_if<double>(&value)) return FormatCellNumber(*number);
  return std::get<std::string>(value);
}

}  // namespace

double CellImpl::Result(const std::string& unit) const {
  return inprocess::Result(shape_, name_, unit);
}

std::string CellImpl::ResultStr(const std::string& unit) const {
  return inprocess::ResultStr(shape_, name_, unit);
}

double Glue::Result(const std::string& unit) const {
  return inprocess::Result(Target(), *toCell, unit);
}

std::string Glue::ResultStr(const std::string& unit) const {
  return inprocess::ResultStr(Target(), *toCell, unit);
}

const ShapeImpl& Glue::Target() const {
  // Glue and its target share a page. The target is the last shape there whose range begins
  // at or before this glue: shapes without glue before it begin where it does.
  const PageState& page = from->Page();
  const auto place = static_cast<std::uint32_t>(this - page.glue.data());
  const auto after = std::upper_bound(
      page.byPlace.begin(), page.byPlace.end(), place,
      [](std::uint32_t at, const ShapeImpl& shape) { return at < shape.glueFirst_; });
  return *(after - 1);
}

std::shared_ptr<tw::host::Shape> Glue::FromSheet() const { return from->Doc().Handle(from); }

std::shared_ptr<tw::host::Cell> Glue::ToCell() const {
  return Alias<tw::host::Cell>(from->Doc(), this);
}

DocState& ShapeImpl::Doc() const { return *page_->doc; }

std::span<ShapeImpl* const> ShapeImpl::Members() const {
  const ShapeImpl* next = Next();
  const std::size_t end = next ? next->membersFirst_ : page_->members.size();
  return {page_->members.data() + membersFirst_, end - membersFirst_};
}

std::span<Glue> ShapeImpl::Glued() const {
  const ShapeImpl* next = Next();
  const std::size_t end = next ? next->glueFirst_ : page_->glue.size();
  return {page_->glue.data() + glueFirst_, end - glueFirst_};
}

const ShapeImpl* ShapeImpl::Next() const {
  const ShapeImpl* next = this + 1;
  return next < page_->byPlace.data() + page_->byPlace.size() ? next : nullptr;
}

int ShapeImpl::Count() const { return static_cast<int>(Glued().size()); }

std::shared_ptr<tw::host::Connection> ShapeImpl::Item(int index) const {
  const std::span<Glue> fromConnects = Glued();
  tw::host::CheckIndex(index, fromConnects.size());
  // Lists are walked from the first item, and each glued shape is then asked its name: its
  // data lies anywhere in the drawing, so all of it is fetched at once, the misses overlapping.
  if (index == 1) {
    for (const Glue& glue : fromConnects) __builtin_prefetch(&glue.from->Data());
  }
  return Alias<tw::host::Connection>(Doc(), &fromConnects[static_cast<std::size_t>(index) - 1]);
}

std::optional<CellValue> ShapeImpl::ValueOf(std::string_view cellName) const {
  // Shapes hold a handful of cells, so a scan beats keeping a map per shape.
  for (const auto& cell : data_->cells) {
    if (cell.name == cellName) return cell.value;
  }
  const auto point = ParseConnectionCell(cellName);
  if (!point) return std::nullopt;
  return PointValue(*point);
}

std::optional<double> ShapeImpl::PointValue(ConnectionCell point) const {
  if (point.row > data_->connectionPoints.size()) return std::nullopt;
  const Point& fraction = data_->connectionPoints[point.row - 1];
  if (point.isX) return data_->hasBox ? fraction.x * data_->Geometry().size.x : fraction.x;
  return data_->hasBox ? fraction.y * data_->Geometry().size.y : fraction.y;
}

bool ShapeImpl::CellExists(const std::string& cellName, int /*localOnly*/) const {
  // The stand-in has no inherited cells: every cell is local.
  return ValueOf(cellName).has_value();
}

std::shared_ptr<tw::host::Cell> ShapeImpl::Cells(const std::string& cellName) const {
  if (!ValueOf(cellName)) NoSuchCell(*this, cellName);
  return std::make_shared<CellImpl>(Doc().shared_from_this(), *this, cellName);
}

std::shared_ptr<tw::host::ConnectList> ShapeImpl::FromConnects() const {
  return Alias<tw::host::ConnectList>(Doc(), this);
}

std::shared_ptr<tw::host::ShapeList> ShapeImpl::Shapes() const {
  return std::make_shared<ShapeListImpl>(Doc().shared_from_this(), Members());
}

}  // namespace drafton::inprocess
