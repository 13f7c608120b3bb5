#pragma once

#include <optional>
#include <string>

#include "run/services.h"

namespace tw {

// The moment of a run in the user's regional formats: the LC_TIME locale's %x and %X.
// With a fixed moment (SOURCE_DATE_EPOCH, seconds) it is that moment in UTC, so that a
// netlist can be made again byte for byte.
class RegionalClock : public Clock {
 public:
  explicit RegionalClock(std::optional<long long> fixedEpoch = std::nullopt)
      : fixedEpoch_(fixedEpoch) {}
  RunMoment Now() const override;

 private:
  std::optional<long long> fixedEpoch_;
};

// 9999-12-31 23:59:59 UTC: the last moment a four-digit year can write.
inline constexpr long long kLatestEpoch = 253402300799;

// A whole number of seconds up to kLatestEpoch, as SOURCE_DATE_EPOCH holds it; nothing
// for any other text.
std::optional<long long> ParseEpochSeconds(const std::string& text);

}  // namespace tw
