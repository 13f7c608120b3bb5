/*
 * Reads SOURCE_DATE_EPOCH through ParseEpochSeconds, and parses a refused value again merely to
 * choose between two error texts.
 */
#include "cli_epoch.h"

#include <charconv>
#include <system_error>

#include "run/regional_clock.h"

namespace tw::cli {

EpochSetting ReadSourceDateEpoch(const std::string& value) {
  if (const auto seconds = ParseEpochSeconds(value)) return {seconds, {}};
  long long number = 0;
  const char* end = value.data() + value.size();
  // "12x" stops early and is no number. "99999999999999999999" is consumed whole but out of range,
  // leaving number at 0, so the sign decides whether it is late.
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  const bool digits = !value.empty() && stop == end;
  // A whole number past the last four-digit year, even one too large to hold.
  const bool late =
      digits && (error == std::errc::result_out_of_range ? value[0] != '-' : number > kLatestEpoch);
  if (late)
    return {std::nullopt, "SOURCE_DATE_EPOCH is after 9999-12-31 23:59:59 UTC (" +
                              std::to_string(kLatestEpoch) + ")"};
  return {std::nullopt, "SOURCE_DATE_EPOCH is not a whole number of seconds"};
}

}  // namespace tw::cli
