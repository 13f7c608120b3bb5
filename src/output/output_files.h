#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/bounded_file.h"

// The netlist writer's two files: the header it copies and the netlist it replaces.
namespace tw {

// The whole header file as bytes, read with ReadBoundedFile: a file too large or not a
// regular file throws FileReadError. The empty text when the path is empty, when the file
// cannot be opened, or when it is the output file itself (which is about to be replaced,
// so its old netlist is no header).
std::string ReadHeaderText(const std::string& headerPath, const std::string& outputPath,
                           std::uint64_t limit = kHeaderByteLimit);

// Writes `bytes` as the file at `path`. Returns the empty text on success, else the reason.
// - A regular file, or a missing one, is written to a new file in the same folder that is
//   renamed over `path` once complete, so the old file stays as it was unless the whole
//   new one is in place; no temporary file is left behind. A link is written through.
// - Where that cannot be done without losing something (the folder is not writable, the
//   file has other hard links, or its owner could not be kept), the file is rewritten in
//   place: the text is complete before the file is opened, and a failure may leave it
//   partly written.
// - A FIFO or a device is opened and written in place, never replaced; a FIFO without a
//   reader is a failure, not a wait.
std::string WriteOutputFile(const std::string& path, std::string_view bytes);
// The same with the bytes in pieces, written one after the other without joining them.
std::string WriteOutputFile(const std::string& path, const std::vector<std::string_view>& pieces);

}  // namespace tw
