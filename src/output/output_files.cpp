#include "output/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tw {
namespace fs = std::filesystem;
namespace {

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// The file a path stands for: a symbolic link is replaced through, not itself.
fs::path ReplacedFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved;
  }
  return fs::path(path);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// A new file next to `target`, created exclusively so that no other file is overwritten.
std::FILE* CreateTemporary(const fs::path& target, fs::path& temporary, int& error) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = target;
    temporary += ".tmp" + std::to_string(random() % 1000000);
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  return nullptr;
}

}  // namespace

std::string ReadHeaderText(const std::string& headerPath, const std::string& outputPath) {
  if (headerPath.empty() || SameFile(headerPath, outputPath)) return {};
  std::error_code ec;
  if (fs::is_directory(headerPath, ec)) return {};
  std::FILE* file = std::fopen(headerPath.c_str(), "rb");
  if (file == nullptr) return {};
  std::string text;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? std::string() : text;
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const fs::path target = ReplacedFile(path);
  fs::path temporary;
  int error = 0;
  std::FILE* file = CreateTemporary(target, temporary, error);
  if (file == nullptr) return ErrnoText(error);

  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!written) error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  std::error_code ec;
  if (written) {
    // The netlist keeps the permissions the user gave the file it replaces.
    const auto status = fs::status(target, ec);
    if (fs::exists(status)) fs::permissions(temporary, status.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (!ec) return {};
  }
  std::string reason = written ? ec.message() : ErrnoText(error);
  fs::remove(temporary, ec);
  return reason;
}

}  // namespace tw
