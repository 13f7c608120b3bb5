#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "drafton/drawing.h"
#include "run/bounded_file.h"

namespace drafton {

// Reads a native drawing (*.drafton.json) of at most `limit` bytes; only a regular file is
// read. The document's name defaults to the file name; its file path is `path`.
DrawingData ReadDrawingFile(const std::filesystem::path& path,
                            std::uint64_t limit = tw::kDrawingByteLimit);

// Reads native drawing text; `sourceName` names it in errors and is the default name.
DrawingData ReadDrawingText(std::string_view text, const std::string& sourceName);

// The same with the strict reader alone, which the others fall back on for its messages.
DrawingData ReadDrawingTextStrictly(std::string_view text, const std::string& sourceName);

// The whole drawing file at `path`, of either format (at most `limit` bytes, a regular
// file), with room reserved behind it for the fast reader. Throws DrawingError naming it.
std::string ReadDrawingBytes(const std::filesystem::path& path, std::uint64_t limit);

// Reads a native drawing from the bytes ReadDrawingBytes gave for `path`: named and placed
// as ReadDrawingFile would.
DrawingData ReadDrawingFileBytes(const std::string& bytes, const std::filesystem::path& path);

}  // namespace drafton
