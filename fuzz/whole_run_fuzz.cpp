// The whole run from native drawing bytes to netlist bytes, in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "drafton/host/inprocess_host.h"
#include "drafton/native/drawing_reader.h"
#include "run_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto app = std::make_shared<drafton::InProcessApplication>();
  try {
    app->Open(drafton::ReadDrawingText(text, "fuzz.drafton.json"));
  } catch (const drafton::DrawingError&) {
    return 0;
  }
  tw::fuzz::RunInMemory(app, size % 2 == 1);
  return 0;
}
