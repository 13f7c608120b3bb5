#pragma once

#include <locale>
#include <optional>
#include <string>
#include <string_view>

// The character set the netlist file is written in: the one of the user's locale.
namespace tw {

// The name of the user's character-type locale as the environment sets it (LC_ALL,
// LC_CTYPE, LANG), for example "en_US.UTF-8"; "C" when it names no usable locale.
std::string UserCtypeLocaleName();

// True when files for the locale `ctypeLocaleName` are written as UTF-8 unchanged: the
// locale is UTF-8, or it names plain ASCII (C, POSIX), where UTF-8 loses nothing.
bool WritesUtf8(std::string_view ctypeLocaleName);

// The UTF-8 text in the multibyte character set of `locale` (its wchar_t codecvt facet);
// characters it cannot represent, and bytes that are not UTF-8, become "?".
std::string ConvertFromUtf8(std::string_view utf8, const std::locale& locale);

// The UTF-8 text in the character set files of the locale `ctypeLocaleName` are written in.
std::string EncodeForLocale(std::string_view utf8, const std::string& ctypeLocaleName);

// Finds the characters that the character set of a locale's files cannot hold.
class CharsetProbe {
 public:
  explicit CharsetProbe(const std::string& ctypeLocaleName);
  // The first character of the UTF-8 text that the set cannot hold (a byte that is no
  // UTF-8 counts as itself); nothing when every one fits, as always in UTF-8.
  std::optional<char32_t> FirstUnwritable(std::string_view utf8) const;
  // True when the file is written as UTF-8 unchanged, which holds every character.
  bool KeepsUtf8() const { return !locale_; }
  // The UTF-8 text in the set's bytes, as EncodeForLocale gives it.
  std::string Encode(std::string_view utf8) const;

 private:
  std::optional<std::locale> locale_;  // none: the text is written as UTF-8
};

}  // namespace tw
