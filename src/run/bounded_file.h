#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Reading a whole input file (a drawing, a header) with a size limit. Only regular files
// are read: a FIFO would block the reader and a device such as /dev/zero never ends.
namespace tw {

inline constexpr std::uint64_t kDrawingByteLimit = std::uint64_t{1} << 30;  // 1 GiB
inline constexpr std::uint64_t kHeaderByteLimit = std::uint64_t{64} << 20;  // 64 MiB

// Why a file cannot be read, without its path ("larger than the limit of 64 MiB").
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file at `path`, when it is a regular file of at most `limit` bytes. Never
// blocks on opening; a fault throws FileReadError. `spare` bytes of capacity are reserved
// behind the text for a reader that needs padding.
std::string ReadBoundedFile(const std::string& path, std::uint64_t limit, std::size_t spare = 0);

// A file opened as ReadBoundedFile opens it, read a piece at a time. The limit holds for
// all that is read through it; a fault throws FileReadError.
class BoundedFile {
 public:
  BoundedFile(const std::string& path, std::uint64_t limit);
  ~BoundedFile();
  BoundedFile(const BoundedFile&) = delete;
  BoundedFile& operator=(const BoundedFile&) = delete;

  // Its size when it was opened; it may grow or shrink while it is read.
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
  // Up to `size` of the next bytes into `into`; 0 at the end.
  std::size_t Read(char* into, std::size_t size);
  // Everything from the current place to the end, appended to `text`.
  void ReadRest(std::string& text);
  // The whole file again from its start, with `spare` bytes of capacity behind it.
  std::string ReadAll(std::size_t spare = 0);

 private:
  std::uint64_t sizeAtOpen_ = 0;  // before fd_: opening sets it
  int fd_;
  std::uint64_t limit_;
  std::uint64_t read_ = 0;  // since the last start
};

// Checks without reading what ReadBoundedFile checks first: the reason the file cannot be
// read, or nothing.
std::optional<std::string> CheckBoundedFile(const std::string& path, std::uint64_t limit);

// "1 GiB", "64 MiB", "1000 bytes".
std::string SizeText(std::uint64_t bytes);

}  // namespace tw
