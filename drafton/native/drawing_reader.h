#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "drafton/model/drawing.h"
#include "run/bounded_file.h"

namespace drafton {

// Reads a native drawing (*.drafton.json) of at most `limit` bytes; only a regular file is
// read. The document's name defaults to the file name; its file path is `path`.
DrawingData ReadDrawingFile(const std::filesystem::path& path,
                            std::uint64_t limit = tw::kDrawingByteLimit);

// Reads native drawing text; `sourceName` names it in errors and is the default name.
DrawingData ReadDrawingText(std::string_view text, const std::string& sourceName);

// The same with the strict reader alone, which the others fall back on for its messages.
DrawingData ReadDrawingTextStrictly(std::string_view text, const std::string& sourceName);

// A drawing file of either format opened for reading (at most `limit` bytes, a regular
// file, opened without blocking). Faults throw DrawingError naming it.
class DrawingFile {
 public:
  // How much Head() holds: enough to tell the formats apart.
  static constexpr std::size_t kHeadBytes = 8192;

  DrawingFile(const std::filesystem::path& path, std::uint64_t limit);
  ~DrawingFile();
  DrawingFile(const DrawingFile&) = delete;
  DrawingFile& operator=(const DrawingFile&) = delete;

  // The first kHeadBytes bytes, or all of a shorter file.
  std::string_view Head() const { return head_; }
  // Reads it as a native drawing, named and placed as ReadDrawingFile does. The text is read
  // a window at a time; when the fast reader does not take it, the whole file is read once
  // more and that one text is read as ReadDrawingText reads it.
  DrawingData ReadNative();
  // All of its bytes, from the head on.
  std::string ReadAll();

 private:
  std::filesystem::path path_;
  std::string source_;
  std::unique_ptr<tw::BoundedFile> file_;
  std::string head_;
};

}  // namespace drafton
