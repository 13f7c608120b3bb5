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
// the JSON pointer of a repeated key). A leading byte order mark is skipped.
Value Parse(std::string_view text, const std::string& source);

// One reference token of a JSON pointer: "~" becomes "~0" and "/" becomes "~1".
std::string PointerToken(std::string_view key);

}  // namespace drafton::json
