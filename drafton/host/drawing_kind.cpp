#include "drafton/host/drawing_kind.h"

#include "drafton/drawio/drawio_reader.h"
#include "model/text.h"

namespace drafton {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Enough of the file to recognise it; short enough for one line of a message.
constexpr std::size_t kShownBytes = 24;

std::string_view WithoutMarkAndBlanks(std::string_view text) {
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The first bytes, ending on a whole UTF-8 character where the cut falls inside one.
std::string_view Beginning(std::string_view head) {
  if (head.size() <= kShownBytes) return head;
  std::size_t end = kShownBytes;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(head[end]) & 0xC0) == 0x80; ++back)
    --end;
  return head.substr(0, end);
}

std::string WhatItHolds(std::string_view head, bool whole) {
  if (whole && head.empty()) return "the file is empty";
  if (whole && WithoutMarkAndBlanks(head).empty()) return "the file holds only blanks";
  if (whole && head.size() < kPngSignature.size() && kPngSignature.starts_with(head))
    return "it is a PNG image cut short after " + std::to_string(head.size()) +
           " bytes, inside the 8 bytes of its signature";
  std::string shown = "it begins with \"" + tw::VisibleText(Beginning(head)) + "\"";
  if (!whole || head.size() > Beginning(head).size()) shown += "...";
  return shown;
}

}  // namespace

DrawingKind KindOfContent(std::string_view head) {
  if (IsDrawioContent(head)) return DrawingKind::kDrawio;
  const std::string_view text = WithoutMarkAndBlanks(head);
  if (text.starts_with('{') || text.starts_with('[')) return DrawingKind::kNative;
  return DrawingKind::kNotADrawing;
}

std::string NotADrawingReason(std::string_view head, bool whole) {
  return "not a drawing: the drawings read are Drafton drawings (JSON text, *.drafton.json) and "
         "draw.io drawings (*.drawio, *.xml, *.drawio.svg, *.drawio.png), but " +
         WhatItHolds(head, whole);
}

}  // namespace drafton
