// The split of an element's text: the bytes before the first NUL are the shape name, the
// rest the text. A split that succeeds leaves no separator in either half.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "extract/collect_shapes.h"
#include "model/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string name(input.substr(0, nul));
  std::string text(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  std::string designation, value;
  const bool hadSpace = tw::TrimSpaces(text).find(' ') != std::string::npos;
  if (!tw::SplitComponentText(name, text, designation, value)) return 0;
  if (text != tw::TrimSpaces(text)) std::abort();
  if (hadSpace &&
      (designation.find(' ') != std::string::npos || value.find(' ') != std::string::npos))
    std::abort();
  if (!hadSpace && value.find('\n') != std::string::npos) std::abort();
  return 0;
}
