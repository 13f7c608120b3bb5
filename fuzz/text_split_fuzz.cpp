// The split of an element's text: the bytes before the first NUL are the shape name, the
// rest the text. The text comes back trimmed of blanks; a text of one word is the value
// under the shape's name (its spaces as underscores), else its two words are designation and value,
// and a third word is refused unless the value reads as source terms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "extract/collect_shapes.h"
#include "model/spice_value.h"
#include "model/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string name(input.substr(0, nul));
  std::string text(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  const std::string trimmed = tw::TrimBlanks(text);
  const bool oneWord = tw::FindBlank(trimmed) == std::string::npos;
  std::string designation, value;
  const bool split = tw::SplitComponentText(name, text, designation, value);
  if (text != trimmed) std::abort();
  if (!split) {
    if (oneWord) std::abort();
    return 0;
  }
  if (oneWord) {
    std::string underscored = name;
    for (char& c : underscored)
      if (c == ' ') c = '_';
    if (designation != underscored || value != trimmed) std::abort();
    return 0;
  }
  if (designation.empty() || value.empty() || tw::FindBlank(designation) != std::string::npos ||
      (tw::FindBlank(value) != std::string::npos && !tw::IsSourceTerms(value)))
    std::abort();
  return 0;
}
