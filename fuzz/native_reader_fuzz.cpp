// Any bytes given to the native reader give a drawing or a DrawingError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drafton/drawing_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    drafton::ReadDrawingText(text, "fuzz.drafton.json");
  } catch (const drafton::DrawingError&) {
  }
  return 0;
}
