#include "drafton/host/drawing_files.h"

#include <string>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/native/drawing_reader.h"

namespace drafton {

DrawingData ReadAnyDrawingFile(const std::filesystem::path& path, std::uint64_t limit) {
  // Both formats are read by the bounded reader, so they share one limit; a native drawing
  // is read a window at a time.
  DrawingFile file(path, limit);
  if (!IsDrawioContent(file.Head())) return file.ReadNative();
  std::string bytes = file.ReadAll();
  DrawingData drawing = ReadDrawioOwnedText(bytes, path.string(), limit);
  drawing.filePath = path.string();
  return drawing;
}

}  // namespace drafton
