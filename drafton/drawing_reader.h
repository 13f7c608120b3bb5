#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "drafton/drawing.h"
#include "output/bounded_file.h"

namespace drafton {

// A drawing that cannot be read. what() names the file and the place in it, for example
// "divider.drafton.json: /pages/0/connects/2/to: no shape named \"Wire.9\" on page \"Page-1\"".
class DrawingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a native drawing (*.drafton.json) of at most `limit` bytes; only a regular file is
// read. The document's name defaults to the file name; its file path is `path`.
DrawingData ReadDrawingFile(const std::filesystem::path& path,
                            std::uint64_t limit = tw::kDrawingByteLimit);

// Reads native drawing text; `sourceName` names it in errors and is the default name.
DrawingData ReadDrawingText(std::string_view text, const std::string& sourceName);

}  // namespace drafton
