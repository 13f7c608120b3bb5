#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash_index.h"
#include "drafton/model/drawing.h"
#include "run/bounded_file.h"

// draw.io drawings (.drawio, .xml, .drawio.svg, .drawio.png) read as Drafton drawings.
namespace drafton {

// Reads draw.io drawing bytes; `sourceName` names it in errors, and its file name without
// the extensions names the document. The drawings inflated or unpacked from its pages and
// containers may take `limit` bytes in all. Throws DrawingError.
DrawingData ReadDrawioText(std::string_view bytes, const std::string& sourceName,
                           std::uint64_t limit = tw::kDrawingByteLimit);

// True when the bytes are a draw.io drawing rather than a native one.
bool IsDrawioContent(std::string_view bytes);

// ReadDrawioText for bytes the reader may take over: `bytes` is emptied as soon as nothing
// views it any more, so that a large file is not held twice.
DrawingData ReadDrawioOwnedText(std::string& bytes, const std::string& sourceName,
                                std::uint64_t limit = tw::kDrawingByteLimit);

// Where each shape of a drawing read from draw.io came from, so that messages can name
// the cell a user finds in draw.io. It is read only when a message names a shape, so it is
// built for little: the texts in one buffer, and the table of names made when the first
// message asks.
class SourceCells {
 public:
  SourceCells() = default;
  explicit SourceCells(const DrawingData& drawing);
  // "Resistor.7" gives `draw.io cell "abc", "40 Ω"`; empty for a name it does not know.
  std::string Describe(const std::string& shapeName) const;
  std::string CellId(const std::string& shapeName) const;
  bool empty() const { return entries_.empty(); }

 private:
  // A shape's name, cell id and the beginning of its text, one after the other in texts_.
  struct Entry {
    std::size_t at = 0;
    std::uint32_t nameSize = 0, idSize = 0;
    std::uint8_t textSize = 0;
  };
  struct Sizes {
    std::size_t bytes = 0, entries = 0;
  };
  static void Measure(std::span<const ShapeData> shapes, Sizes& sizes);
  static Entry EntryOf(const ShapeData& shape, std::size_t at);
  void Collect(std::span<const ShapeData> shapes);
  void Add(const ShapeData& shape);
  const Entry* Find(std::string_view shapeName) const;
  std::string_view Name(const Entry& e) const {
    return std::string_view(texts_).substr(e.at, e.nameSize);
  }
  std::string_view Id(const Entry& e) const {
    return std::string_view(texts_).substr(e.at + e.nameSize, e.idSize);
  }
  std::string_view Text(const Entry& e) const {
    return std::string_view(texts_).substr(e.at + e.nameSize + e.idSize, e.textSize);
  }

  std::string texts_;
  std::vector<Entry> entries_;
  // Entries by their names' folded hashes; made on the first lookup, so a SourceCells is
  // not for lookups from two threads at once.
  mutable tw::HashIndex byName_;
};

}  // namespace drafton
