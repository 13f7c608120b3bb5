#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "drafton/drawing.h"

namespace drafton {

// Reads a native drawing (*.drafton.json). The document's name defaults to the file name.
DrawingData ReadDrawingFile(const std::filesystem::path& path);

// Reads native drawing text; `sourceName` names it in errors and is the default name.
DrawingData ReadDrawingText(std::string_view text, const std::string& sourceName);

// The same with the strict reader alone, which the others fall back on for its messages.
DrawingData ReadDrawingTextStrictly(std::string_view text, const std::string& sourceName);

}  // namespace drafton
