#pragma once

#include <cstdint>
#include <filesystem>

#include "drafton/model/drawing.h"
#include "run/bounded_file.h"

namespace drafton {

// Reads a drawing file of either format, told apart by its content. Only regular files
// of at most `limit` bytes are read, without blocking on a FIFO. Throws DrawingError.
DrawingData ReadAnyDrawingFile(const std::filesystem::path& path,
                               std::uint64_t limit = tw::kDrawingByteLimit);

}  // namespace drafton
