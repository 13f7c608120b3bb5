#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The bulk answers of the viewer's bus interface travel as one byte array each. QtDBus
// marshals structured arguments field by field at about a quarter of a microsecond per
// field, and the bus moves large messages in small pieces, so a drawing of 10,000 shapes
// must arrive both unstructured and small: whole numbers are LEB128 varints (signed ones
// zigzag-coded), a text is its byte count and its UTF-8 bytes, and nothing is sent twice.
namespace drafton::wire {

// A byte array that does not hold what its reader expects.
class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Writer {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void Var(std::uint32_t value);
  void Signed(std::int32_t value);
  void F64(double value);
  void Text(std::string_view text);
  void Append(std::string_view bytes) { bytes_.append(bytes); }
  std::size_t Size() const { return bytes_.size(); }

  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t U8();
  // Most numbers of an answer (ids, counts, text sizes, text numbers) take one byte.
  std::uint32_t Var() {
    if (at_ < bytes_.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes_[at_]);
      if (byte < 0x80) {
        ++at_;
        return byte;
      }
    }
    return LongVar();
  }
  std::int32_t Signed();
  double F64();
  std::string_view Text();
  bool Flag();
  // A count of items that are each at least `minItemSize` bytes long, so that a corrupt
  // count cannot make the reader reserve more than the array could hold.
  std::uint32_t Count(std::size_t minItemSize);
  // The same check of a count read otherwise.
  void CheckCount(std::uint32_t count, std::size_t minItemSize) const;
  std::size_t At() const { return at_; }
  std::string_view Take(std::size_t size);
  // Throws unless every byte has been read.
  void End() const;

 private:
  std::uint32_t LongVar();
  std::string_view bytes_;
  std::size_t at_ = 0;
};

struct CellRecord {
  std::string name;
  std::string text;       // the value as text (ResultStr "")
  bool isNumber = false;  // whether Result("") gives `number` rather than an error
  double number = 0;
  bool operator==(const CellRecord&) const = default;
};

// One connect as its target sees it: the glued shape and the target's cell.
struct GlueRecord {
  std::uint32_t from = 0;
  std::string fromName;
  std::string toCell;
  bool operator==(const GlueRecord&) const = default;
};

// Everything the conversion reads from a shape, in one piece.
struct ShapeRecord {
  std::uint32_t id = 0;
  std::string name;
  std::string text;
  bool oneD = false;
  std::int32_t connectsCount = 0;
  std::int32_t memberCount = 0;
  std::vector<CellRecord> cells;  // every cell the shape has
  std::vector<GlueRecord> glue;   // FromConnects, in order
  std::int32_t page = -1;         // the index of the page it is a top-level shape of; -1: a member
  bool operator==(const ShapeRecord&) const = default;
};

// Shape records written once and listed in many answers (a viewer's document does not change
// while it is open): each shape's record is kept as bytes, so that an answer is a copy of the
// records it lists rather than a walk through the drawing. A glued shape is given by its id:
// its name comes with its own record, or once in a table of names when it is not listed. Cell
// names and glue cells, which repeat from shape to shape, are kept once each in a table that
// every answer carries, and referred to by number. The small numbers of a shape, which are
// nearly always the same few values, are packed into two bytes; a name that ends in a
// number is sent as its start, from the table, and that number. A shape is written
// as Shape, then exactly `cells` calls of Cell and `glue` calls of Glue; each id at most once.
class PreparedShapes {
 public:
  void Shape(std::uint32_t id, std::string_view name, std::string_view text, bool oneD,
             std::int32_t connectsCount, std::int32_t memberCount, std::int32_t page,
             std::uint32_t cells, std::uint32_t glue);
  void Cell(std::string_view name, std::string_view text, bool isNumber, double number);
  void Glue(std::uint32_t from, std::string_view toCell);
  void Add(const ShapeRecord& shape);

  bool Has(std::uint32_t id) const { return id < slots_.size() && slots_[id].prepared; }
  // The records of these prepared shapes in this order, as DecodeShapes reads them; `nameOf`
  // names the glued shapes that are not listed.
  std::string Answer(const std::vector<std::uint32_t>& ids,
                     const std::function<std::string_view(std::uint32_t)>& nameOf) const;

 private:
  struct Slot {
    std::size_t at = 0;
    std::size_t size = 0;
    std::size_t gluedAt = 0;
    std::uint32_t glued = 0;
    bool prepared = false;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  std::uint32_t Intern(std::string_view text);
  void Name(std::string_view name);
  void EndShape();

  std::string bytes_;
  Writer current_;
  std::uint32_t currentId_ = 0;
  std::vector<Slot> slots_;  // by id
  std::vector<std::uint32_t> glued_;
  std::uint32_t cellsDue_ = 0;
  std::uint32_t glueDue_ = 0;
  bool open_ = false;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> strings_;
  std::vector<const std::string*> stringOrder_;
  std::size_t namePrefixes_ = 0;
};

// Decoded records as views into the answer they came in, kept in three blocks, so that a
// selection of many shapes costs a few allocations rather than several per shape. The
// views are valid while the answer's bytes are.
struct CellView {
  std::string_view name;
  std::string_view text;
  bool isNumber = false;
  double number = 0;
};

struct GlueView {
  static constexpr std::uint32_t kNotListed = 0xFFFFFFFF;
  std::uint32_t from = 0;
  std::string_view fromName;
  std::string_view toCell;
  std::uint32_t fromListed = kNotListed;  // the glued shape's index in ShapeViews::shapes
};

struct ShapeView {
  std::uint32_t id = 0;
  std::string_view name;
  std::string_view text;
  bool oneD = false;
  std::int32_t connectsCount = 0;
  std::int32_t memberCount = 0;
  std::int32_t page = -1;
  std::uint32_t cellsAt = 0;  // in ShapeViews::cells
  std::uint32_t cellCount = 0;
  std::uint32_t glueAt = 0;  // in ShapeViews::glue
  std::uint32_t glueCount = 0;
};

struct ShapeViews {
  std::vector<char> names;  // the names sent as a start and a number, written out
  std::vector<ShapeView> shapes;
  std::vector<CellView> cells;
  std::vector<GlueView> glue;

  const CellView* CellsBegin(const ShapeView& shape) const { return cells.data() + shape.cellsAt; }
  const CellView* CellsEnd(const ShapeView& shape) const {
    return CellsBegin(shape) + shape.cellCount;
  }
  const GlueView* GlueBegin(const ShapeView& shape) const { return glue.data() + shape.glueAt; }
  const GlueView* GlueEnd(const ShapeView& shape) const {
    return GlueBegin(shape) + shape.glueCount;
  }
};

std::string EncodeShapes(const std::vector<ShapeRecord>& shapes);
ShapeViews DecodeShapeViews(std::string_view bytes);
// The same records as copies that own their texts.
std::vector<ShapeRecord> DecodeShapes(std::string_view bytes);

// A shape as a page's index of top-level shapes lists it.
struct ShapeEntry {
  std::uint32_t id = 0;
  std::string name;
  std::int32_t memberCount = 0;
  bool operator==(const ShapeEntry&) const = default;
};

std::string EncodeEntries(const std::vector<ShapeEntry>& entries);
std::vector<ShapeEntry> DecodeEntries(std::string_view bytes);

// One selection change of a batch.
enum class ChangeKind : std::uint8_t { kSelect = 0, kDeselectAll = 1 };

struct SelectionChange {
  ChangeKind kind = ChangeKind::kSelect;
  std::uint32_t window = 0;
  std::uint32_t doc = 0;    // kSelect only
  std::uint32_t shape = 0;  // kSelect only
  std::int32_t action = 0;  // kSelect only: 1 removes, 2 adds
  bool operator==(const SelectionChange&) const = default;
};

// The most changes one request may carry; the bus host splits longer runs into batches of
// this size, and the viewer refuses larger ones.
inline constexpr std::size_t kMaxChangesPerBatch = 100'000;

std::string EncodeChanges(const std::vector<SelectionChange>& changes);
// More than `maxCount` changes is a WireError, found before any is decoded.
std::vector<SelectionChange> DecodeChanges(std::string_view bytes,
                                           std::size_t maxCount = kMaxChangesPerBatch);

}  // namespace drafton::wire
