#include "output/file_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

// "Ré Ω" in UTF-8.
const std::string kMixed = "R\xC3\xA9 \xCE\xA9";

TEST(FileCharset, WritesUtf8ForUtf8AndPlainAsciiLocales) {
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

TEST(FileCharset, LeavesTextUnchangedInUtf8AndInTheCLocale) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8"})
    EXPECT_EQ(EncodeForLocale(kMixed, locale), kMixed) << locale;
}

// Sets LC_ALL for the life of the object.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", value, 1);
  }
  ~ScopedLcAll() {
    if (old_) {
      ::setenv("LC_ALL", old_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(FileCharset, TakesTheLocaleFromTheEnvironment) {
  {
    ScopedLcAll lcAll("C.UTF-8");
    EXPECT_TRUE(WritesUtf8(UserCtypeLocaleName())) << UserCtypeLocaleName();
  }
  {
    ScopedLcAll lcAll("xx_YY.not-installed");
    EXPECT_EQ(UserCtypeLocaleName(), "C");
  }
}

// Latin-1, whatever locales the machine has installed.
class Latin1Codecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
 protected:
  result do_out(state_type&, const wchar_t* from, const wchar_t* fromEnd, const wchar_t*& fromNext,
                char* to, char* toEnd, char*& toNext) const override {
    for (; from != fromEnd && to != toEnd; ++from, ++to) {
      if (static_cast<unsigned long>(*from) > 0xFF) {
        fromNext = from;
        toNext = to;
        return error;
      }
      *to = static_cast<char>(*from);
    }
    fromNext = from;
    toNext = to;
    return from == fromEnd ? ok : partial;
  }
  bool do_always_noconv() const noexcept override { return false; }
};

TEST(FileCharset, ConvertsToAnEightBitSetAndMarksWhatItLacks) {
  const std::locale latin1(std::locale::classic(), new Latin1Codecvt);
  EXPECT_EQ(ConvertFromUtf8(kMixed + "\r\n", latin1), "R\xE9 ?\r\n");
  // Bytes that are no UTF-8 character: a stray continuation, an overlong form, a cut-off
  // sequence, an encoded surrogate.
  EXPECT_EQ(ConvertFromUtf8("a\x80"
                            "b\xC0\xAF"
                            "c\xE2\x82",
                            latin1),
            "a?b??c??");
  EXPECT_EQ(ConvertFromUtf8("\xED\xA0\x80", latin1), "???");
  EXPECT_EQ(ConvertFromUtf8("\xF0\x9F\x98\x80!", latin1), "?!");
}

// Compiles an ISO-8859-1 locale into a folder of the test's own (glibc finds it through
// LOCPATH), so that the conversion is tested on machines that have none installed.
std::optional<std::string> MakeLatin1Locale() {
  const auto folder = std::filesystem::temp_directory_path() / "tw-latin1-locale";
  const std::string name = "en_US.ISO-8859-1";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string command = "localedef --no-archive -i en_US -f ISO-8859-1 '" +
                              (folder / name).string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  setenv("LOCPATH", folder.c_str(), 1);
  return name;
}

TEST(FileCharset, ConvertsThroughAnEightBitLocale) {
  std::optional<std::string> latin1;
  for (const char* name : {"de_DE.ISO-8859-1", "en_US.ISO-8859-1"}) {
    try {
      std::locale probe(name);
      latin1 = name;
      break;
    } catch (const std::runtime_error&) {
    }
  }
  if (!latin1) latin1 = MakeLatin1Locale();
  if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale, and localedef (package locales) is missing";
  EXPECT_EQ(EncodeForLocale(kMixed, *latin1), "R\xE9 ?") << *latin1;
}

}  // namespace
}  // namespace tw
