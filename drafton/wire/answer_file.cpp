#include "drafton/wire/answer_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/host.h"

namespace drafton::remote {
namespace {

constexpr int kFixedSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

[[noreturn]] void Refuse(const std::string& why) {
  throw tw::host::HostError("Drafton's answer cannot be read: " + why);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int WriteAnswerFile(std::string_view bytes) {
  const int fd = ::memfd_create("drafton-answer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (!WriteAll(fd, bytes) || ::fcntl(fd, F_ADD_SEALS, kFixedSeals | F_SEAL_SEAL) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

QByteArray ReadAnswerFile(int descriptor) {
  struct stat info {};
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    Refuse("it did not come as a file");
  // Only a sealed file cannot change or end early while it is read.
  const int seals = ::fcntl(descriptor, F_GET_SEALS);
  if (seals < 0 || (seals & kFixedSeals) != kFixedSeals) Refuse("its file is not sealed");
  if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > kMaxAnswerFile)
    Refuse("its file is larger than " + std::to_string(kMaxAnswerFile) + " bytes");
  QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
  std::size_t done = 0;
  while (done < static_cast<std::size_t>(bytes.size())) {
    const ssize_t got =
        ::pread(descriptor, bytes.data() + done, static_cast<std::size_t>(bytes.size()) - done,
                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Refuse("its file ends early");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace drafton::remote
