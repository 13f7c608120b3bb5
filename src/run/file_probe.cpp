#include "run/file_probe.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tw {
namespace fs = std::filesystem;
namespace {

bool CanOpen(const std::string& path, int flags) {
  // O_NONBLOCK keeps a FIFO without a peer from blocking the open, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A file named `name` could be made in `folder`.
bool CanCreateIn(const fs::path& folder, const fs::path& name) {
  // A bare name such as "out.net" has an empty parent path, which means the current folder.
  const std::string f = folder.empty() ? std::string(".") : folder.string();
  const std::string n = name.string();
  if (n.empty() || n == "." || n == "..") return false;
  struct stat st {};
  if (::stat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::faccessat(AT_FDCWD, f.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  const long maxName = ::pathconf(f.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 for no fixed limit or an error; NAME_MAX then stands in.
  return n.size() <= static_cast<std::size_t>(maxName > 0 ? maxName : NAME_MAX);
}

// The file a dangling link would create, or nothing when `path` is no link.
bool LinkTarget(const std::string& path, fs::path& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  std::error_code ec;
  fs::path next = fs::read_symlink(path, ec);
  if (ec) return false;
  // A relative target counts from the link's own folder: /a/link holding b/x gives /a/b/x.
  target = next.is_absolute() ? next : fs::path(path).parent_path() / next;
  return true;
}

}  // namespace

bool CanWriteFile(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return CanOpen(path, O_WRONLY | O_APPEND);
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
      return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    return false;  // a folder or a socket cannot take a netlist
  }
  if (errno != ENOENT) return false;
  const fs::path file(LinkedFile(path));
  return CanCreateIn(file.parent_path(), file.filename());
}

std::optional<std::string> MissingFolderOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) == 0) return std::nullopt;
  const fs::path folder = fs::path(LinkedFile(path)).parent_path();
  if (folder.empty()) return std::nullopt;  // the current folder
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::nullopt;
  return folder.string();
}

std::string LinkedFile(const std::string& path) {
  fs::path file(path);
  fs::path target;
  // The hop limit ends a cycle of links such as a to b to a.
  for (int hops = 0; hops < 40 && LinkTarget(file.string(), target); ++hops) file = target;
  return file.string();
}

bool CanReadFile(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return CanOpen(path, O_RDONLY);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tw
