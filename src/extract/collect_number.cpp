#include "extract/collect_number.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tw::collect {

std::string FormatGeneralNumber(double value) {
  if (value == 0) return "0";  // also for -0
  std::array<char, 64> buffer{};
  // to_chars never consults the locale, unlike printf and iostreams.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 15);
  std::string text(buffer.data(), result.ptr);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

}  // namespace tw::collect
