#include <gtest/gtest.h>

#include <string_view>

#include "output/file_charset.h"
#include "output/netlist_builder.h"
#include "run/regional_clock.h"
#include "support/locales.h"

namespace tw {
namespace {

constexpr long long kMoment = 1710407100;  // 2024-03-14 09:05:00 UTC

// The date of a Japanese locale holds kanji: they come out as text, and the title is
// converted to the file's character set once, not read as UTF-8 in the bytes of EUC-JP.
TEST(RegionalClock, DateAndTimeAreTextConvertedOnceWithTheTitle) {
  const testing::LocaleWithCharset eucJp("ja_JP", "EUC-JP");
  if (!eucJp) GTEST_SKIP() << "no EUC-JP locale, and localedef (package locales) is missing";
  const testing::ScopedLcAll japanese(*eucJp);
  const RunMoment moment = RegionalClock(kMoment).Now();
  EXPECT_EQ(moment.date, "2024\u5E7403\u670814\u65E5");
  EXPECT_EQ(moment.time, "09\u664205\u520600\u79D2");

  Circuit empty;
  OutputTexts texts;
  texts.titleStart = "<";
  const auto encode = [&](std::string_view text) { return EncodeForLocale(text, *eucJp); };
  EXPECT_EQ(BuildNetlist(empty, texts, {"D", moment, ""}, encode),
            "<D> 2024\xC7\xAF"
            "03\xB7\xEE"
            "14\xC6\xFC 09\xBB\xFE"
            "05\xCA\xAC"
            "00\xC9\xC3 **\r\n\r\n"
            "\r\n");
}

}  // namespace
}  // namespace tw
