#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "drafton/wire/answer_file.h"
#include "host/host.h"

namespace drafton::testing {
namespace {

// Closes a descriptor when the test is done with it.
struct Closing {
  int fd;
  ~Closing() {
    if (fd >= 0) ::close(fd);
  }
};

std::string RefusalOf(int fd) {
  try {
    remote::ReadAnswerFile(fd);
  } catch (const tw::host::HostError& error) {
    return error.what();
  }
  return "(read)";
}

TEST(ModelAnswerFile, BytesComeBackWhole) {
  std::string large(300'000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  for (const std::string& bytes : {std::string(), std::string("a\0b", 3), large}) {
    const Closing file{remote::WriteAnswerFile(bytes)};
    ASSERT_GE(file.fd, 0);
    const QByteArray read = remote::ReadAnswerFile(file.fd);
    EXPECT_EQ(std::string(read.constData(), static_cast<std::size_t>(read.size())), bytes);
    EXPECT_EQ(::write(file.fd, "x", 1), -1) << "the file is sealed against writing";
  }
}

// What a peer could send in place of the file: each is refused before anything is read.
TEST(ModelAnswerFile, AnythingButASealedMemoryFileOfBoundedSizeIsRefused) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const Closing reading{pipeEnds[0]}, writing{pipeEnds[1]};
  const Closing unsealed{::memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
  ASSERT_EQ(::write(unsealed.fd, "abc", 3), 3);
  // A file that could still grow, shrink or change is not sealed enough.
  const Closing growing{::memfd_create("growing", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
  ASSERT_EQ(::fcntl(growing.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_WRITE), 0);
  const Closing huge{::memfd_create("huge", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
  ASSERT_EQ(::ftruncate(huge.fd, static_cast<off_t>(remote::kMaxAnswerFile) + 1), 0);
  ASSERT_EQ(::fcntl(huge.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE), 0);
  char plainName[] = "/tmp/answer-file-XXXXXX";
  const Closing plain{::mkstemp(plainName)};
  ::unlink(plainName);

  const struct {
    const char* what;
    int fd;
    const char* refusal;
  } cases[] = {
      {"no descriptor", -1, "it did not come as a file"},
      {"a pipe", reading.fd, "it did not come as a file"},
      {"an unsealed memory file", unsealed.fd, "its file is not sealed"},
      {"a file that may still grow", growing.fd, "its file is not sealed"},
      {"a plain file", plain.fd, "its file is not sealed"},
      {"a file over the limit", huge.fd, "its file is larger than 268435456 bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusalOf(c.fd), std::string("Drafton's answer cannot be read: ") + c.refusal)
        << c.what;
  }
}

}  // namespace
}  // namespace drafton::testing
