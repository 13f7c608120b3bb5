#pragma once

#include <string>

namespace tw {

// True when `path` can be opened for writing. An existing file is left exactly as it
// was; a file that did not exist is created and removed again.
bool CanWriteFile(const std::string& path);

// True when `path` names a file that can be opened for reading.
bool CanReadFile(const std::string& path);

}  // namespace tw
