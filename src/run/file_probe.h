#pragma once

#include <optional>
#include <string>

namespace tw {

// True when `path` could be opened for writing; nothing is created, changed or removed.
// An existing regular file is opened for appending and closed; a FIFO or device is only
// tested for write access (opening a FIFO and closing it would end its reader's input); a
// missing file needs a writable folder and a name the folder can hold. A link is followed
// to the file it names, and left as it is.
bool CanWriteFile(const std::string& path);

// The folder a new file at `path` would go into (through a link to a missing file, the
// link's target's folder), as written, when no folder of that name exists; nothing when it
// does, or when the file itself exists.
std::optional<std::string> MissingFolderOf(const std::string& path);

// True when `path` names a file that can be opened for reading. The open never blocks.
bool CanReadFile(const std::string& path);

// The file `path` names once symbolic links are followed (also a link to a missing file);
// `path` itself when it is no link.
std::string LinkedFile(const std::string& path);

// True when both paths name one existing file, also through links or other names.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace tw
