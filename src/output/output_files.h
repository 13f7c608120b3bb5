#pragma once

#include <string>
#include <string_view>

// The netlist writer's two files: the header it copies and the netlist it replaces.
namespace tw {

// The whole header file as bytes. The empty text when the path is empty, when the file
// cannot be opened or read, or when it is the output file itself (which is about to be
// replaced, so its old netlist is no header).
std::string ReadHeaderText(const std::string& headerPath, const std::string& outputPath);

// Writes `bytes` to a new file in the folder of `path` and renames it over `path` once
// it is complete, so the old file stays as it was unless the whole new one is in place.
// Returns the empty text on success, else the reason; no temporary file is left behind.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tw
