#include "output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "run/file_probe.h"

namespace tw {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

using Pieces = std::vector<std::string_view>;

// Writes all of the pieces in order, in as few calls as the system takes; false with errno
// set on a failure.
bool WriteAll(int fd, const Pieces& pieces) {
  std::vector<iovec> rest;
  rest.reserve(pieces.size());
  for (const std::string_view piece : pieces)
    if (!piece.empty()) rest.push_back({const_cast<char*>(piece.data()), piece.size()});
  std::size_t first = 0;
  while (first < rest.size()) {
    const auto count = static_cast<int>(std::min<std::size_t>(rest.size() - first, IOV_MAX));
    const ssize_t written = ::writev(fd, rest.data() + first, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto left = static_cast<std::size_t>(written);
    for (; first < rest.size() && left >= rest[first].iov_len; ++first) left -= rest[first].iov_len;
    if (left > 0) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + left;
      rest[first].iov_len -= left;
    }
  }
  return true;
}

// Writes and closes `fd`; the reason of a failure, or the empty text.
std::string FinishWrite(int fd, const Pieces& pieces) {
  const bool written = WriteAll(fd, pieces);
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) return ErrnoText(writeError);
  if (!closed) return ErrnoText(errno);
  return {};
}

// A FIFO or device: opened without blocking, so that a FIFO without a reader fails at
// once, then written with blocking on.
std::string WriteNonRegular(const std::string& path, const Pieces& pieces) {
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
  return FinishWrite(fd, pieces);
}

// The file itself keeps its owner, permissions and links.
std::string WriteInPlace(const fs::path& target, const Pieces& pieces) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrnoText(errno);
  return FinishWrite(fd, pieces);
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
  return WriteOutputFile(path, Pieces{bytes});
}

std::string WriteOutputFile(const std::string& path, const Pieces& pieces) {
  if (path.empty()) return ErrnoText(ENOENT);
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return ErrnoText(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) return WriteNonRegular(path, pieces);

  const fs::path target(LinkedFile(path));  // a link is replaced through, not itself
  if (exists && existing.st_nlink > 1) return WriteInPlace(target, pieces);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  fs::path temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) {
    const int error = errno;
    if (exists && CannotCreateInFolder(error)) return WriteInPlace(target, pieces);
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
  std::string reason = inPlace ? std::string() : FinishWrite(fd, pieces);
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
  return inPlace ? WriteInPlace(target, pieces) : reason;
}

}  // namespace tw
