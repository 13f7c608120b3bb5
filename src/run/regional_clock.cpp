#include "run/regional_clock.h"

#include <charconv>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tw {
namespace {

std::locale TimeLocale() {
  try {
    return std::locale(std::locale::classic(), "", std::locale::time);
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}

std::string Format(const std::tm& moment, const char* pattern) {
  std::ostringstream text;
  text.imbue(TimeLocale());
  text << std::put_time(&moment, pattern);
  return text.str();
}

}  // namespace

RunMoment RegionalClock::Now() const {
  const std::time_t t = fixedEpoch_ ? static_cast<std::time_t>(*fixedEpoch_) : std::time(nullptr);
  // The one thread of the program is the only user of the shared std::tm.
  const std::tm* shared = fixedEpoch_ ? std::gmtime(&t) : std::localtime(&t);
  const std::tm moment = shared != nullptr ? *shared : std::tm{};
  return {Format(moment, "%x"), Format(moment, "%X")};
}

std::optional<long long> ParseEpochSeconds(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tw
