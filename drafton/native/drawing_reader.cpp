#include "drafton/native/drawing_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "drafton/model/cell_values.h"
#include "drafton/model/huge_pages.h"
#include "drafton/native/fast_reader.h"
#include "drafton/native/glue_check.h"
#include "drafton/native/json_text.h"
#include "model/text.h"
#include "run/bounded_file.h"

namespace drafton {
namespace {

using json::Value;

constexpr std::string_view kNativeSuffix = ".drafton.json";
constexpr double kFormatVersion = 1;

const std::initializer_list<std::string_view> kDrawingKeys = {"drafton", "name", "activePage",
                                                              "selection", "pages"};
const std::initializer_list<std::string_view> kPageKeys = {"name", "shapes", "connects"};
const std::initializer_list<std::string_view> kShapeKeys = {
    "name", "text", "oneD", "cells", "connections", "shapes", "at", "size", "begin", "end"};
const std::initializer_list<std::string_view> kConnectKeys = {"from", "fromCell", "to", "toCell"};

std::string Quoted(std::string_view text) { return "\"" + json::Excerpt(text) + "\""; }

std::string Describe(const Value& value) {
  switch (value.type()) {
    case Value::value_t::object:
      return "an object";
    case Value::value_t::array:
      return "an array";
    case Value::value_t::string:
      return "a string";
    case Value::value_t::boolean:
      return "true or false";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      return "a number";
    case Value::value_t::null:
      return "null";
    default:
      return "a value of another kind";
  }
}

std::string Join(std::initializer_list<std::string_view> words) {
  std::string out;
  for (const auto word : words) {
    if (!out.empty()) out += ", ";
    out += word;
  }
  return out;
}

// The shape names of one page, letter case ignored, with where each was given.
struct PageNames {
  struct Entry {
    std::string path;
    bool topLevel;
    std::size_t place;  // depth first, as Connect counts
    std::string name;   // as the shape has it
  };
  std::string pageName;
  std::unordered_map<std::string, Entry> byFoldedName;

  const Entry* Find(std::string_view name) const {
    const auto it = byFoldedName.find(tw::FoldKey(name));
    return it == byFoldedName.end() ? nullptr : &it->second;
  }
};

// Reads the checked content of a parsed drawing; every fault names its JSON pointer.
class ContentReader {
 public:
  explicit ContentReader(const std::string& source) : source_(source) {}

  DrawingData Read(const Value& rootValue, const std::string& defaultName) {
    const Value& root = ObjectAt(rootValue, "");
    CheckVersion(root);
    OnlyKeys(root, "", kDrawingKeys, "a drawing");

    DrawingData drawing;
    drawing.name = defaultName;
    if (const Value* name = Member(root, "name")) drawing.name = NonEmptyText(*name, "/name");

    const Value* pages = Member(root, "pages");
    if (!pages) Fail("", "the required member \"pages\" is missing");
    const auto& pageValues = ArrayAt(*pages, "/pages");
    if (pageValues.empty()) Fail("/pages", "a drawing needs at least one page");
    std::vector<PageNames> names(pageValues.size());
    std::unordered_map<std::string, std::size_t> pageByFoldedName;
    for (std::size_t i = 0; i < pageValues.size(); ++i) {
      const std::string path = "/pages/" + std::to_string(i);
      drawing.pages.push_back(ReadPage(pageValues[i], path, names[i]));
      const auto [it, added] = pageByFoldedName.emplace(tw::FoldKey(drawing.pages[i].name), i);
      if (!added) {
        Fail(path + "/name", "the name " + Quoted(drawing.pages[i].name) +
                                 " is already used by the page at /pages/" +
                                 std::to_string(it->second) + " (page names ignore letter case)");
      }
    }

    if (const Value* active = Member(root, "activePage")) {
      const std::string name = NonEmptyText(*active, "/activePage");
      const auto it = pageByFoldedName.find(tw::FoldKey(name));
      if (it == pageByFoldedName.end()) Fail("/activePage", "no page named " + Quoted(name));
      drawing.activePage = it->second;
    }
    if (const Value* selection = Member(root, "selection")) {
      ReadSelection(*selection, names[drawing.activePage], drawing);
    }
    return drawing;
  }

 private:
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw DrawingError(source_ + ": " + (path.empty() ? "top level" : path) + ": " + what);
  }

  [[noreturn]] void WrongType(const Value& value, const std::string& path,
                              std::string_view expected) const {
    Fail(path, "expected " + std::string(expected) + ", found " + Describe(value));
  }

  static const Value* Member(const Value& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  static std::string MemberPath(const std::string& path, std::string_view key) {
    return path + "/" + json::PointerToken(key);
  }

  const Value& ObjectAt(const Value& value, const std::string& path) const {
    if (!value.is_object()) WrongType(value, path, "an object");
    return value;
  }

  const Value::array_t& ArrayAt(const Value& value, const std::string& path) const {
    if (!value.is_array()) WrongType(value, path, "an array");
    return value.get_ref<const Value::array_t&>();
  }

  std::string Text(const Value& value, const std::string& path) const {
    if (!value.is_string()) WrongType(value, path, "a string");
    return value.get<std::string>();
  }

  std::string NonEmptyText(const Value& value, const std::string& path) const {
    std::string text = Text(value, path);
    if (text.empty()) Fail(path, "must not be empty");
    return text;
  }

  std::string RequiredText(const Value& object, const std::string& path,
                           std::string_view key) const {
    const Value* value = Member(object, key);
    if (!value) Fail(path, "the required member " + Quoted(key) + " is missing");
    return NonEmptyText(*value, MemberPath(path, key));
  }

  double Number(const Value& value, const std::string& path) const {
    if (!value.is_number()) WrongType(value, path, "a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) Fail(path, "the number is out of range");
    return number;
  }

  Point PointAt(const Value& value, const std::string& path) const {
    if (!value.is_array()) WrongType(value, path, "two numbers [x, y]");
    if (value.size() != 2) {
      Fail(path, "expected two numbers [x, y], found " + std::to_string(value.size()) +
                     (value.size() == 1 ? " item" : " items"));
    }
    return {Number(value[0], path + "/0"), Number(value[1], path + "/1")};
  }

  // Unknown members are refused: in a hand-written drawing they are typing mistakes.
  void OnlyKeys(const Value& object, const std::string& path,
                std::initializer_list<std::string_view> known, std::string_view what) const {
    for (const auto& [key, value] : object.items()) {
      bool found = false;
      for (const auto k : known) found = found || k == key;
      if (!found) {
        Fail(MemberPath(path, key), "unknown member " + Quoted(key) + " (" + std::string(what) +
                                        " has: " + Join(known) + ")");
      }
    }
  }

  void CheckVersion(const Value& root) const {
    const Value* version = Member(root, "drafton");
    if (!version) {
      Fail("",
           "not a Drafton drawing: the required member \"drafton\" (the format version) is "
           "missing");
    }
    if (!version->is_number()) WrongType(*version, "/drafton", "the format version 1");
    if (version->get<double>() != kFormatVersion) {
      Fail("/drafton", "format version " + version->dump() +
                           " is not supported (this program reads version 1)");
    }
  }

  PageData ReadPage(const Value& value, const std::string& path, PageNames& names) const {
    const Value& object = ObjectAt(value, path);
    OnlyKeys(object, path, kPageKeys, "a page");
    PageData page;
    page.name = RequiredText(object, path, "name");
    names.pageName = page.name;
    if (const Value* shapes = Member(object, "shapes")) {
      page.shapes = ReadShapes<std::vector<ShapeData>>(*shapes, path + "/shapes", names, true);
    }
    if (const Value* connects = Member(object, "connects")) {
      const std::string listPath = path + "/connects";
      const auto& items = ArrayAt(*connects, listPath);
      page.connects.reserve(items.size());
      GlueCellTable cells(page.glueCells);
      for (std::size_t i = 0; i < items.size(); ++i) {
        ReadConnect(items[i], listPath + "/" + std::to_string(i), names, cells, page);
      }
    }
    return page;
  }

  // Into a page's shapes or a group's members.
  template <class Shapes>
  Shapes ReadShapes(const Value& value, const std::string& path, PageNames& names,
                    bool topLevel) const {
    const auto& items = ArrayAt(value, path);
    Shapes shapes;
    shapes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      shapes.push_back(ReadShape(items[i], path + "/" + std::to_string(i), names, topLevel));
    }
    return shapes;
  }

  ShapeData ReadShape(const Value& value, const std::string& path, PageNames& names,
                      bool topLevel) const {
    const Value& object = ObjectAt(value, path);
    OnlyKeys(object, path, kShapeKeys, "a shape");
    ShapeData shape;
    shape.name = RequiredText(object, path, "name");
    const auto [it, added] = names.byFoldedName.emplace(
        tw::FoldKey(shape.name),
        PageNames::Entry{path, topLevel, names.byFoldedName.size(), shape.name});
    if (!added) {
      Fail(path + "/name", "the name " + Quoted(shape.name) + " is already used by the shape at " +
                               it->second.path + " (shape names on a page ignore letter case)");
    }
    if (const Value* text = Member(object, "text")) shape.text = Text(*text, path + "/text");
    if (const Value* oneD = Member(object, "oneD")) {
      if (!oneD->is_boolean()) WrongType(*oneD, path + "/oneD", "true or false");
      shape.oneD = oneD->get<bool>();
    }
    if (const Value* connections = Member(object, "connections")) {
      const std::string listPath = path + "/connections";
      const auto& rows = ArrayAt(*connections, listPath);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        shape.connectionPoints.push_back(PointAt(rows[i], listPath + "/" + std::to_string(i)));
      }
    }
    if (const Value* cells = Member(object, "cells")) {
      shape.cells = ReadCells(*cells, path + "/cells", shape.connectionPoints.size());
    }
    if (const Value* members = Member(object, "shapes")) {
      shape.members = ReadShapes<CompactList<ShapeData>>(*members, path + "/shapes", names, false);
    }
    // The geometry part is made only for a shape that has geometry.
    Point first, second;
    shape.hasBox = ReadPair(object, path, "at", "size", first, second);
    if (shape.hasBox) {
      shape.EditGeometry().at = first;
      shape.EditGeometry().size = second;
    }
    shape.hasLine = ReadPair(object, path, "begin", "end", first, second);
    if (shape.hasLine) {
      shape.EditGeometry().begin = first;
      shape.EditGeometry().end = second;
    }
    return shape;
  }

  CompactList<NamedCell> ReadCells(const Value& value, const std::string& path,
                                   std::size_t connectionRows) const {
    const Value& object = ObjectAt(value, path);
    CompactList<NamedCell> cells;
    cells.reserve(object.size());
    for (const auto& [name, cell] : object.items()) {
      const std::string cellPath = MemberPath(path, name);
      if (name.empty()) Fail(cellPath, "a cell needs a name");
      if (const auto point = ParseConnectionCell(name); point && point->row <= connectionRows) {
        Fail(cellPath, "the cell " + Quoted(name) + " is also given by row " +
                           std::to_string(point->row) + " of \"connections\"");
      }
      if (cell.is_number()) {
        cells.push_back({name, Number(cell, cellPath)});
      } else if (cell.is_string()) {
        cells.push_back({name, cell.get<std::string>()});
      } else {
        WrongType(cell, cellPath, "a number or a string");
      }
    }
    return cells;
  }

  // Two points that only make sense together ("at" and "size", "begin" and "end").
  bool ReadPair(const Value& object, const std::string& path, std::string_view firstKey,
                std::string_view secondKey, Point& first, Point& second) const {
    const Value* a = Member(object, firstKey);
    const Value* b = Member(object, secondKey);
    if (!a && !b) return false;
    if (!a || !b) {
      Fail(MemberPath(path, a ? firstKey : secondKey),
           "given without " + Quoted(a ? secondKey : firstKey) + "; the two go together");
    }
    first = PointAt(*a, MemberPath(path, firstKey));
    second = PointAt(*b, MemberPath(path, secondKey));
    return true;
  }

  void ReadConnect(const Value& value, const std::string& path, const PageNames& names,
                   GlueCellTable& cells, PageData& page) const {
    const Value& object = ObjectAt(value, path);
    OnlyKeys(object, path, kConnectKeys, "a connect");
    const std::string from = RequiredText(object, path, "from");
    const std::string fromCell = RequiredText(object, path, "fromCell");
    const std::string to = RequiredText(object, path, "to");
    const std::string toCell = RequiredText(object, path, "toCell");
    Connect connect;
    for (const auto& [key, name, end] :
         {std::tuple{"from", &from, &connect.from}, {"to", &to, &connect.to}}) {
      const auto* entry = names.Find(*name);
      if (!entry) {
        Fail(path + "/" + key,
             "no shape named " + Quoted(*name) + " on page " + Quoted(names.pageName));
      }
      // Written in another letter case, the name is kept for the messages that quote it.
      *end = End(*name, *entry, page.endNames);
    }
    connect.fromCell = cells.IndexOf(fromCell);
    connect.toCell = cells.IndexOf(toCell);
    page.connects.push_back(connect);
  }

  void ReadSelection(const Value& value, const PageNames& names, DrawingData& drawing) const {
    const auto& items = ArrayAt(value, "/selection");
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string path = "/selection/" + std::to_string(i);
      std::string name = NonEmptyText(items[i], path);
      const auto* entry = names.Find(name);
      if (!entry)
        Fail(path, "no shape named " + Quoted(name) + " on page " + Quoted(names.pageName));
      if (!entry->topLevel) {
        Fail(path, Quoted(name) + " is a member of a group; the selection holds top-level shapes");
      }
      const auto [it, added] = seen.emplace(tw::FoldKey(name), i);
      if (!added) {
        Fail(path,
             Quoted(name) + " is already selected at /selection/" + std::to_string(it->second));
      }
      drawing.selection.push_back(End(name, *entry, drawing.selectionNames));
    }
  }

  // A place when the name is the shape's own, else the name as written, kept in `names`.
  static ShapeEnd End(const std::string& name, const PageNames::Entry& entry,
                      std::vector<std::string>& names) {
    if (name == entry.name && entry.place <= ShapeEnd::kMaxPlace) {
      return ShapeEnd::At(static_cast<std::uint32_t>(entry.place));
    }
    names.push_back(name);
    return ShapeEnd::Named(static_cast<std::uint32_t>(names.size() - 1));
  }

  const std::string& source_;
};

std::string DefaultName(const std::filesystem::path& path) {
  const std::string fileName = path.filename().string();
  std::string lower = fileName;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower.size() > kNativeSuffix.size() && lower.ends_with(kNativeSuffix)) {
    return fileName.substr(0, fileName.size() - kNativeSuffix.size());
  }
  const std::string stem = path.stem().string();
  return stem.empty() ? fileName : stem;
}

// Whatever goes wrong while reading surfaces as one DrawingError.
template <class Body>
DrawingData Guarded(const std::string& source, Body body) {
  try {
    return body();
  } catch (const DrawingError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw DrawingError(source + ": too large to read");
  } catch (const std::exception& ex) {
    throw DrawingError(source + ": " + ex.what());
  }
}

DrawingData ReadStrictly(std::string_view text, const std::string& source,
                         const std::string& defaultName) {
  const json::Value root = json::Parse(text, source);
  DrawingData drawing = ContentReader(source).Read(root, defaultName);
  CheckGlueTargets(drawing, source);
  return drawing;
}

// The fast reader takes nearly every drawing; whatever it does not take, the strict reader
// reads, naming the fault and its place.
DrawingData ReadText(std::string_view text, const std::string& source,
                     const std::string& defaultName) {
  // The fast reader checks the glue itself, and gives up on a fault there too.
  if (auto drawing = ReadDrawingFast(text, defaultName)) return std::move(*drawing);
  return ReadStrictly(text, source, defaultName);
}

// The head first, then the rest of the file. A read fault or a file grown past its limit
// ends the text and is noted, so that the whole file is read again and the fault reported.
class FilePieces final : public TextPieces {
 public:
  FilePieces(std::string_view head, tw::BoundedFile& file) : head_(head), file_(file) {}

  std::size_t Read(char* into, std::size_t size) override {
    if (!head_.empty()) {
      const std::size_t count = std::min(size, head_.size());
      std::memcpy(into, head_.data(), count);
      head_.remove_prefix(count);
      return count;
    }
    if (failed_) return 0;
    try {
      return file_.Read(into, size);
    } catch (const tw::FileReadError&) {
      failed_ = true;
      return 0;
    }
  }
  bool Failed() const { return failed_; }

 private:
  std::string_view head_;
  tw::BoundedFile& file_;
  bool failed_ = false;
};

}  // namespace

DrawingFile::DrawingFile(const std::filesystem::path& path, std::uint64_t limit)
    : path_(path), source_(path.string()) {
  try {
    file_ = std::make_unique<tw::BoundedFile>(source_, limit);
    head_.resize(kHeadBytes);
    std::size_t held = 0;
    while (held < head_.size()) {
      const std::size_t count = file_->Read(head_.data() + held, head_.size() - held);
      if (count == 0) break;
      held += count;
    }
    head_.resize(held);
  } catch (const tw::FileReadError& error) {
    throw DrawingError(source_ + ": " + error.what());
  }
}

DrawingFile::~DrawingFile() = default;

DrawingData DrawingFile::ReadNative() {
  const std::string name = DefaultName(path_);
  DrawingData drawing = Guarded(source_, [&] {
    {
      FilePieces pieces(head_, *file_);
      auto fast = ReadDrawingFast(pieces, file_->SizeAtOpen(), name);
      if (fast && !pieces.Failed()) return std::move(*fast);
    }
    // One snapshot of the file for every result and message from here on.
    std::string bytes;
    try {
      bytes = file_->ReadAll();
    } catch (const tw::FileReadError& error) {
      throw DrawingError(source_ + ": " + error.what());
    }
    return ReadText(bytes, source_, name);
  });
  drawing.filePath = source_;
  return drawing;
}

std::string DrawingFile::ReadAll() {
  try {
    // Room for the whole file at once (its size was checked against the limit when it was
    // opened): growing by doubling would copy the text and touch about twice its memory.
    std::string bytes;
    bytes.reserve(
        static_cast<std::size_t>(std::max<std::uint64_t>(file_->SizeAtOpen(), head_.size())));
    AdviseHugePages(bytes);
    bytes.append(head_);
    std::string().swap(head_);
    file_->ReadRest(bytes);
    return bytes;
  } catch (const tw::FileReadError& error) {
    throw DrawingError(source_ + ": " + error.what());
  } catch (const std::bad_alloc&) {
    throw DrawingError(source_ + ": too large to read");
  }
}

DrawingData ReadDrawingFile(const std::filesystem::path& path, std::uint64_t limit) {
  return DrawingFile(path, limit).ReadNative();
}

DrawingData ReadDrawingText(std::string_view text, const std::string& sourceName) {
  return Guarded(sourceName, [&] { return ReadText(text, sourceName, sourceName); });
}

DrawingData ReadDrawingTextStrictly(std::string_view text, const std::string& sourceName) {
  return Guarded(sourceName, [&] { return ReadStrictly(text, sourceName, sourceName); });
}

}  // namespace drafton
