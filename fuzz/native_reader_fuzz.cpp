// Any bytes given to the native reader give a drawing or a DrawingError, never a crash. The
// one-pass reader and the strict reader agree: when the one-pass reader gives a drawing
// that passes the glue check, the strict reader gives the same one, field for field; when
// the strict reader refuses the text, the one-pass reader gives nothing or a drawing the
// glue check refuses. The one-pass reader's result does not depend on the size of its slices,
// nor on whether it holds the text whole or reads it in pieces through a small window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafton/native/drawing_reader.h"
#include "drafton/native/fast_reader.h"
#include "drafton/native/glue_check.h"

namespace {

using drafton::ShapeData;

// Bit for bit, so that -0 and 0 differ.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const drafton::Point& a, const drafton::Point& b) {
  return Same(a.x, b.x) && Same(a.y, b.y);
}

template <typename List, typename Equal>
bool SameList(const List& a, const List& b, Equal equal) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!equal(a[i], b[i])) return false;
  return true;
}

bool SameCell(const drafton::NamedCell& a, const drafton::NamedCell& b) {
  if (a.name != b.name || a.value.index() != b.value.index()) return false;
  if (const double* number = std::get_if<double>(&a.value))
    return Same(*number, std::get<double>(b.value));
  return std::get<std::string>(a.value) == std::get<std::string>(b.value);
}

bool SamePoint(const drafton::Point& a, const drafton::Point& b) { return Same(a, b); }

bool SameShape(const ShapeData& a, const ShapeData& b) {
  const drafton::ShapeGeometry& ga = a.Geometry();
  const drafton::ShapeGeometry& gb = b.Geometry();
  return a.name == b.name && a.text == b.text && a.oneD == b.oneD &&
         SameList(a.cells, b.cells, SameCell) &&
         SameList(a.connectionPoints, b.connectionPoints, SamePoint) &&
         SameList(a.members, b.members, SameShape) && a.hasBox == b.hasBox &&
         (!a.hasBox || (Same(ga.at, gb.at) && Same(ga.size, gb.size))) && a.hasLine == b.hasLine &&
         (!a.hasLine || (Same(ga.begin, gb.begin) && Same(ga.end, gb.end))) &&
         ga.sourceId == gb.sourceId;
}

bool SamePage(const drafton::PageData& a, const drafton::PageData& b) {
  return a.name == b.name && SameList(a.shapes, b.shapes, SameShape) && a.connects == b.connects &&
         a.glueCells == b.glueCells && a.endNames == b.endNames;
}

bool SameDrawing(const drafton::DrawingData& a, const drafton::DrawingData& b) {
  return a.name == b.name && a.filePath == b.filePath && a.activePage == b.activePage &&
         a.selection == b.selection && a.selectionNames == b.selectionNames &&
         SameList(a.pages, b.pages, SamePage);
}

// Hands the text out a few bytes at a time.
class FewBytes final : public drafton::TextPieces {
 public:
  FewBytes(std::string_view text, std::size_t most) : text_(text), most_(most) {}
  std::size_t Read(char* into, std::size_t size) override {
    std::size_t count = size < text_.size() ? size : text_.size();
    if (count > most_) count = most_;
    std::memcpy(into, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
  std::size_t most_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.drafton.json";
  std::optional<drafton::DrawingData> fast = drafton::ReadDrawingFast(text, source);
  // Cut into slices of a few bytes, the large arrays give the same drawing or none.
  const std::size_t sliceBytes = size == 0 ? 1 : 1 + data[size - 1] % 32;
  const auto sliced = drafton::ReadDrawingFast(text, source, sliceBytes);
  if (fast.has_value() != sliced.has_value() || (fast && !SameDrawing(*fast, *sliced))) {
    std::abort();
  }
  FewBytes pieces(text, size == 0 ? 1 : 1 + data[0] % 16);
  const auto streamed = drafton::ReadDrawingFast(pieces, size, source, sliceBytes, 64);
  if (fast.has_value() != streamed.has_value() || (fast && !SameDrawing(*fast, *streamed))) {
    std::abort();
  }
  if (fast) {
    try {
      drafton::CheckGlueTargets(*fast, source);
    } catch (const drafton::DrawingError&) {
      fast.reset();
    }
  }
  std::optional<drafton::DrawingData> strict;
  try {
    strict = drafton::ReadDrawingTextStrictly(text, source);
  } catch (const drafton::DrawingError&) {
  }
  if (fast && !(strict && SameDrawing(*fast, *strict))) std::abort();
  try {
    drafton::ReadDrawingText(text, source);
  } catch (const drafton::DrawingError&) {
  }
  return 0;
}
