/*
 * Checks how UTF-8 text is turned into the character set of the user's locale: when it goes out
 * unchanged, how the locale's name is found, and what replaces characters the set lacks. A facet
 * defined here gives the conversion test a Latin-1 that needs no installed locale. The last test
 * goes through a real locale and is skipped where none can be had.
 */
#include "output/file_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "support/locales.h"

namespace tw {
namespace {

// "Ré Ω" in UTF-8.
const std::string kMixed = "R\xC3\xA9 \xCE\xA9";

TEST(FileCharset, WritesUtf8ForUtf8AndPlainAsciiLocales) {
  // Both spellings of the charset count, also ahead of an @ modifier. A name without a charset,
  // such as en_US, is not taken for UTF-8, while the empty name, C and POSIX are.
  const std::vector<std::pair<std::string, bool>> names = {
      {"", true},
      {"C", true},
      {"POSIX", true},
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"en_US.UTF-8", true},
      {"de_DE.utf8@euro", true},
      {"de_DE.ISO-8859-1", false},
      {"de_DE@euro", false},
      {"en_US", false},
      {"ja_JP.eucJP", false},
  };
  for (const auto& [name, utf8] : names) EXPECT_EQ(WritesUtf8(name), utf8) << name;
}

// Bytes beyond ASCII pass through C and POSIX as they are; none becomes a question mark.
TEST(FileCharset, LeavesTextUnchangedInUtf8AndInTheCLocale) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8"})
    EXPECT_EQ(EncodeForLocale(kMixed, locale), kMixed) << locale;
}

TEST(FileCharset, TakesTheLocaleFromTheEnvironment) {
  {
    testing::ScopedLcAll lcAll("C.UTF-8");
    EXPECT_TRUE(WritesUtf8(UserCtypeLocaleName())) << UserCtypeLocaleName();
  }
  {
    testing::ScopedLcAll lcAll("xx_YY.not-installed");
    // A locale that cannot be loaded falls back to C instead of failing.
    EXPECT_EQ(UserCtypeLocaleName(), "C");
  }
}

// Latin-1, whatever locales the machine has installed.
class Latin1Codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
 protected:
  // Writes one byte for each wide character. Both next pointers are set on every way out, as the
  // caller needs them to resume or to deal with the character that failed.
  result do_out(state_type&, const wchar_t* from, const wchar_t* fromEnd, const wchar_t*& fromNext,
                char* to, char* toEnd, char*& toNext) const override {
    for (; from != fromEnd && to != toEnd; ++from, ++to) {
      // The unsigned cast also turns a negative wchar_t into a large number, so it fails the bound
      // too.
      if (static_cast<unsigned long>(*from) > 0xFF) {
        fromNext = from;
        toNext = to;
        return error;
      }
      *to = static_cast<char>(*from);
    }
    fromNext = from;
    toNext = to;
    // Input left over here means that the output buffer filled up first.
    return from == fromEnd ? ok : partial;
  }
  bool do_always_noconv() const noexcept override { return false; }
};

TEST(FileCharset, ConvertsToAnEightBitSetAndMarksWhatItLacks) {
  // The locale takes ownership of the facet and deletes it with its last copy.
  const std::locale latin1(std::locale::classic(), new Latin1Codecvt);
  EXPECT_EQ(ConvertFromUtf8(kMixed + "\r\n", latin1), "R\xE9 ?\r\n");
  // Bytes that are no UTF-8 character: a stray continuation, an overlong form, a cut-off
  // sequence, an encoded surrogate.
  EXPECT_EQ(ConvertFromUtf8("a\x80"
                            "b\xC0\xAF"
                            "c\xE2\x82",
                            latin1),
            "a?b??c??");
  // Each byte of a broken sequence gets its own mark, three here, while the valid four-byte
  // character below gets a single one.
  EXPECT_EQ(ConvertFromUtf8("\xED\xA0\x80", latin1), "???");
  EXPECT_EQ(ConvertFromUtf8("\xF0\x9F\x98\x80!", latin1), "?!");
}

TEST(FileCharset, ConvertsThroughAnEightBitLocale) {
  const auto latin1 = testing::LocaleWithCharset("en_US", "ISO-8859-1");
  if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale, and localedef (package locales) is missing";
  EXPECT_EQ(EncodeForLocale(kMixed, *latin1), "R\xE9 ?") << *latin1;
  // The probe finds what the conversion would mark; UTF-8 holds everything.
  EXPECT_EQ(CharsetProbe(*latin1).FirstUnwritable("R\xC3\xA9 \xCE\xA9 \xF0\x9F\x98\x80"),
            U'\u03A9');
  EXPECT_EQ(CharsetProbe(*latin1).FirstUnwritable("R\xC3\xA9 10k"), std::nullopt);
  EXPECT_EQ(CharsetProbe("C.UTF-8").FirstUnwritable("\xF0\x9F\x98\x80"), std::nullopt);
}

}  // namespace
}  // namespace tw
