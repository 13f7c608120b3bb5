#include "run/file_probe.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tw {
namespace fs = std::filesystem;

bool CanWriteFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return false;
    std::ofstream probe(path, std::ios::binary | std::ios::app);  // app: never truncates
    return probe.is_open();
  }
  {
    std::ofstream probe(path, std::ios::binary);
    if (!probe.is_open()) return false;
  }
  fs::remove(path, ec);
  return true;
}

bool CanReadFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::ifstream probe(path, std::ios::binary);
  return probe.is_open();
}

}  // namespace tw
