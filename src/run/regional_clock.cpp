#include "run/regional_clock.h"

#include <charconv>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "model/text.h"

namespace tw {
namespace {

std::locale TimeLocale() {
  try {
    return std::locale(std::locale::classic(), "", std::locale::time);
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}

// Formatted as wide characters, which the LC_TIME locale gives whatever its character set
// is, so that the title holds text and is converted to the file's set once.
std::string Format(const std::tm& moment, const wchar_t* pattern) {
  std::wostringstream wide;
  wide.imbue(TimeLocale());
  wide << std::put_time(&moment, pattern);
  std::string text;
  for (const wchar_t c : wide.str()) AppendUtf8(text, static_cast<char32_t>(c));
  return text;
}

}  // namespace

RunMoment RegionalClock::Now() const {
  const std::time_t t = fixedEpoch_ ? static_cast<std::time_t>(*fixedEpoch_) : std::time(nullptr);
  // The one thread of the program is the only user of the shared std::tm.
  const std::tm* shared = fixedEpoch_ ? std::gmtime(&t) : std::localtime(&t);
  const std::tm moment = shared != nullptr ? *shared : std::tm{};
  return {Format(moment, L"%x"), Format(moment, L"%X")};
}

std::optional<long long> ParseEpochSeconds(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value > kLatestEpoch)
    return std::nullopt;
  return value;
}

}  // namespace tw
