#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// JSON text of a drawing, read strictly: UTF-8 only, no repeated keys, bounded nesting.
namespace drafton::json {

// Objects keep their members in file order.
using Value = nlohmann::ordered_json;

// Deeper nesting than this is refused rather than risking the stack of the code that walks
// the drawing (a group nests two levels per member level).
inline constexpr std::size_t kMaxDepth = 512;

// Parses `text`; a fault throws DrawingError naming `source` and "line L, column C" (or
// the JSON pointer of a repeated key). A leading byte order mark is skipped; anything but
// blanks after the value, a NUL byte included, is a fault at its place.
Value Parse(std::string_view text, const std::string& source);

// Input quoted in a message: at most kExcerptBytes bytes of `text`, cut at a character
// boundary and ended with "..." when it is longer, so that a huge string in a drawing
// does not fill an error message.
inline constexpr std::size_t kExcerptBytes = 60;
std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

// One reference token of a JSON pointer for a message: "~" becomes "~0" and "/" becomes
// "~1"; a long key is cut to an excerpt.
std::string PointerToken(std::string_view key);

}  // namespace drafton::json
