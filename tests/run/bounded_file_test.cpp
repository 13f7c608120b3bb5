#include "run/bounded_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/error_text.h"
#include "support/scratch_dir.h"

namespace tw {
namespace {

using ::testing::HasSubstr;

std::string Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::string ErrorOf(const std::string& path, std::uint64_t limit) {
  return testing::ErrorText<FileReadError>([&] { ReadBoundedFile(path, limit); }, "read");
}

TEST(BoundedFile, ReadsARegularFileWholeOrInPiecesWithinItsLimit) {
  testing::ScratchDir dir("bounded");
  const std::string path = Write(dir.path() / "a.txt", "0123456789");
  EXPECT_EQ(ReadBoundedFile(path, 10), "0123456789");
  EXPECT_EQ(ReadBoundedFile(path, 10, 64).capacity() >= 74, true);

  BoundedFile file(path, 10);
  EXPECT_EQ(file.SizeAtOpen(), 10u);
  char piece[4];
  ASSERT_EQ(file.Read(piece, sizeof piece), 4u);
  EXPECT_EQ(std::string(piece, 4), "0123");
  std::string rest;
  file.ReadRest(rest);
  EXPECT_EQ(rest, "456789");
  EXPECT_EQ(file.Read(piece, sizeof piece), 0u);
  // Reading again from the start counts the limit afresh.
  EXPECT_EQ(file.ReadAll(), "0123456789");
  EXPECT_EQ(CheckBoundedFile(path, 10), std::nullopt);
}

TEST(BoundedFile, RefusesWhatItCannotReadSafelyAndSaysWhy) {
  testing::ScratchDir dir("bounded");
  const std::string large = Write(dir.path() / "large.txt", std::string(2048, 'x'));
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::uint64_t limit;
    std::string reason;
  } cases[] = {
      {large, 1024, "larger than the limit of 1024 bytes"},
      {large, std::uint64_t{1} << 20, ""},
      {(dir.path() / "missing").string(), 1024, "cannot open: No such file or directory"},
      {dir.path().string(), 1024, "cannot read: Is a directory"},
      // A FIFO without a writer is refused at once instead of blocking the reader.
      {fifo, 1024, "not a regular file"},
      {"/dev/zero", 1024, "not a regular file"},
  };
  for (const auto& c : cases) {
    if (c.reason.empty()) {
      EXPECT_EQ(ErrorOf(c.path, c.limit), "read") << c.path;
      continue;
    }
    EXPECT_THAT(ErrorOf(c.path, c.limit), HasSubstr(c.reason)) << c.path;
    EXPECT_THAT(CheckBoundedFile(c.path, c.limit).value_or("none"), HasSubstr(c.reason)) << c.path;
  }
}

TEST(BoundedFile, TheLimitHoldsForAFileThatGrowsWhileItIsRead) {
  testing::ScratchDir dir("bounded");
  const auto path = dir.path() / "growing.txt";
  Write(path, "12345678");
  BoundedFile file(path.string(), 10);
  std::ofstream(path, std::ios::binary | std::ios::app) << "90abcdef";
  std::string text;
  EXPECT_THROW(file.ReadRest(text), FileReadError);
}

TEST(BoundedFile, SizesAreWrittenInTheLargestWholeUnit) {
  EXPECT_EQ(SizeText(kDrawingByteLimit), "1 GiB");
  EXPECT_EQ(SizeText(kHeaderByteLimit), "64 MiB");
  EXPECT_EQ(SizeText((std::uint64_t{1} << 20) + 1), "1048577 bytes");
  EXPECT_EQ(SizeText(0), "0 bytes");
}

}  // namespace
}  // namespace tw
