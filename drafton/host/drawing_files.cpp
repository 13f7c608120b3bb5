#include "drafton/host/drawing_files.h"

#include <string>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/drawing_kind.h"
#include "drafton/native/drawing_reader.h"

namespace drafton {

DrawingData ReadAnyDrawingFile(const std::filesystem::path& path, std::uint64_t limit) {
  // Both formats are read by the bounded reader, so they share one limit; a native drawing
  // is read a window at a time.
  DrawingFile file(path, limit);
  const std::string_view head = file.Head();
  switch (KindOfContent(head)) {
    case DrawingKind::kNative:
      return file.ReadNative();
    case DrawingKind::kNotADrawing:
      // Neither reader's message would say what the file is.
      throw DrawingError(path.string() + ": " +
                         NotADrawingReason(head, head.size() < DrawingFile::kHeadBytes));
    case DrawingKind::kDrawio:
      break;
  }
  std::string bytes = file.ReadAll();
  DrawingData drawing = ReadDrawioOwnedText(bytes, path.string(), limit);
  drawing.filePath = path.string();
  return drawing;
}

}  // namespace drafton
