#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A label's placeholders ("%name%") filled from the cell's properties.
namespace drafton::drawio {

struct FilledText {
  std::string text;
  std::string fault;  // why the text could not be made; empty when it was
};

// The properties are applied in their order, each to the text the earlier ones made: a value
// that names a later property gets it in turn, one that names an earlier one keeps the marker.
// This is done in one pass, each value expanded where it is put. The text may grow by at most
// `budget` bytes, which is spent; a value may name another at most kMaxPlaceholderDepth deep.
inline constexpr std::size_t kMaxPlaceholderDepth = 32;
FilledText FillPlaceholders(std::string_view label,
                            const std::vector<std::pair<std::string, std::string>>& props,
                            std::size_t& budget);

}  // namespace drafton::drawio
