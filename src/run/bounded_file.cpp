/*
 * Reads a regular file, whole or in chunks, while holding it to a byte limit, and reports failures
 * as FileReadError. Opening goes through OpenChecked, which rejects by type and size before a byte
 * is read; CheckBoundedFile stops there, while BoundedFile keeps the descriptor. ReadAll rewinds
 * and drains the file through ReadRest and Read, and the limit is tested against the running count
 * in read_.
 */
#include "run/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tw {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes the descriptor when a Fail in OpenChecked unwinds. Release leaves -1 behind, which the
// destructor skips, so the caller then owns the close.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& what) { throw FileReadError(what); }

std::string TooLarge(std::uint64_t limit) { return "larger than the limit of " + SizeText(limit); }

// Opens without blocking (a FIFO without a writer would wait) and checks type and size;
// `size` learns the size at opening.
int OpenChecked(const std::string& path, std::uint64_t limit, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) Fail("cannot open: " + std::string(std::strerror(errno)));
  Descriptor guard(fd);
  struct stat st {};
  // Asks the open descriptor, not the path, so type and size belong to the file that will be read
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) Fail("cannot read: " + std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) {
    const std::string kind = KindOf(st.st_mode);
    Fail(S_ISDIR(st.st_mode) ? "cannot read: Is a directory"
                             : "cannot read: " + kind + ", not a regular file");
  }
  size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (size > limit) Fail(TooLarge(limit));
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    Fail("cannot read: " + std::string(std::strerror(errno)));
  return guard.Release();
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  // Only exact multiples get a larger unit, so nothing is rounded: 1610612736 gives "1536 MiB" and
  // 1048577 gives "1048577 bytes".
  if (bytes >= (std::uint64_t{1} << 30) && bytes % (std::uint64_t{1} << 30) == 0)
    return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> CheckBoundedFile(const std::string& path, std::uint64_t limit) {
  try {
    std::uint64_t size = 0;
    ::close(OpenChecked(path, limit, size));
    return std::nullopt;
  } catch (const FileReadError& error) {
    return std::string(error.what());
  }
}

std::string ReadBoundedFile(const std::string& path, std::uint64_t limit, std::size_t spare) {
  BoundedFile file(path, limit);
  return file.ReadAll(spare);
}

BoundedFile::BoundedFile(const std::string& path, std::uint64_t limit)
    : fd_(OpenChecked(path, limit, sizeAtOpen_)), limit_(limit) {}

// Does not run when OpenChecked throws in the constructor; the guard there has closed the
// descriptor by then.
BoundedFile::~BoundedFile() { ::close(fd_); }

std::size_t BoundedFile::Read(char* into, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd_, into, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read: " + std::string(std::strerror(errno)));
    }
    // The file may grow while it is read, so the limit holds for what is read too.
    read_ += static_cast<std::uint64_t>(count);
    // Exactly the limit passes: with a limit of 100, reads of 60 and 40 succeed, 60 and 41 throw.
    if (read_ > limit_) Fail(TooLarge(limit_));
    return static_cast<std::size_t>(count);
  }
}

void BoundedFile::ReadRest(std::string& text) {
  char buffer[65536];
  while (const std::size_t count = Read(buffer, sizeof buffer)) text.append(buffer, count);
}

std::string BoundedFile::ReadAll(std::size_t spare) {
  if (::lseek(fd_, 0, SEEK_SET) != 0) Fail("cannot read: " + std::string(std::strerror(errno)));
  // Goes with the rewind: bytes from earlier reads would otherwise count twice towards the limit.
  read_ = 0;
  // The size only sets capacity, so a failed fstat costs reallocations, not content; `spare` is
  // room beyond the text.
  struct stat st {};
  std::string text;
  // The file may have grown since it was opened: what is read stops at the limit anyway.
  if (::fstat(fd_, &st) == 0 && st.st_size > 0)
    text.reserve(static_cast<std::size_t>(
                     std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), limit_)) +
                 spare);
  ReadRest(text);
  return text;
}

}  // namespace tw
