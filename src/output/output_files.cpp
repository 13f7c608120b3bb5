#include "output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "run/file_probe.h"

namespace tw {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of `bytes`; false with errno set on a failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Writes and closes `fd`; the reason of a failure, or the empty text.
std::string FinishWrite(int fd, std::string_view bytes) {
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) return ErrnoText(writeError);
  if (!closed) return ErrnoText(errno);
  return {};
}

// A FIFO or device: opened without blocking, so that a FIFO without a reader fails at
// once, then written with blocking on.
std::string WriteNonRegular(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENXIO) return "no program is reading from this FIFO";
    return ErrnoText(errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return ErrnoText(error);
  }
  return FinishWrite(fd, bytes);
}

// The file itself keeps its owner, permissions and links.
std::string WriteInPlace(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrnoText(errno);
  return FinishWrite(fd, bytes);
}

// A new file in `folder` under a short name of its own (so that any legal output name
// works), created exclusively so that no other file is overwritten. -1 with errno set.
int CreateTemporary(const fs::path& folder, fs::path& temporary) {
  std::random_device seed;
  std::mt19937 random(seed());
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = ".tw-";
    for (int k = 0; k < 10; ++k) name += kDigits[random() % 36];
    temporary = folder / (name + ".tmp");
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool CannotCreateInFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

std::string ReadHeaderText(const std::string& headerPath, const std::string& outputPath,
                           std::uint64_t limit) {
  if (headerPath.empty() || headerPath == outputPath || IsSameFile(headerPath, outputPath))
    return {};
  // A header that cannot be had is no header; one that is too large or no regular file is
  // a fault.
  struct stat st {};
  if (::stat(headerPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
      ::faccessat(AT_FDCWD, headerPath.c_str(), R_OK, AT_EACCESS) != 0)
    return {};
  return ReadBoundedFile(headerPath, limit);
}

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return ErrnoText(ENOENT);
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return ErrnoText(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) return WriteNonRegular(path, bytes);

  const fs::path target(LinkedFile(path));  // a link is replaced through, not itself
  if (exists && existing.st_nlink > 1) return WriteInPlace(target, bytes);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  fs::path temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) {
    const int error = errno;
    if (exists && CannotCreateInFolder(error)) return WriteInPlace(target, bytes);
    return ErrnoText(error);
  }
  bool inPlace = false;
  if (exists) {
    // The netlist keeps the owner and permissions of the file it replaces; an owner that
    // cannot be given to a new file is kept by writing the file itself.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
      inPlace = ::fchown(fd, existing.st_uid, existing.st_gid) != 0;
    ::fchmod(fd, existing.st_mode & 07777);
  }
  std::string reason = inPlace ? std::string() : FinishWrite(fd, bytes);
  if (inPlace) ::close(fd);
  std::error_code ec;
  if (!inPlace && reason.empty()) {
    if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
    const int error = errno;
    if (exists && CannotCreateInFolder(error)) {
      inPlace = true;
    } else {
      reason = ErrnoText(error);
    }
  }
  fs::remove(temporary, ec);
  return inPlace ? WriteInPlace(target, bytes) : reason;
}

}  // namespace tw
