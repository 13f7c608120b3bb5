#include "run/regional_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "support/locales.h"

namespace tw {
namespace {

constexpr long long kMoment = 1710407100;  // 2024-03-14 09:05:00 UTC

TEST(RegionalClock, WritesTheMomentInTheFormatsOfLcTime) {
  const testing::ScopedLcAll plain("C");
  const RunMoment moment = RegionalClock(kMoment).Now();
  EXPECT_EQ(moment.date, "03/14/24");
  EXPECT_EQ(moment.time, "09:05:00");
  EXPECT_EQ(RegionalClock(kLatestEpoch).Now().date, "12/31/99");
}

}  // namespace
}  // namespace tw
