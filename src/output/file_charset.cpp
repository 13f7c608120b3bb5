/*
 * Converts UTF-8 to the byte encoding of a named locale and finds the first character that
 * encoding cannot hold. WritesUtf8 decides from the name alone whether text passes through
 * unchanged; a locale that cannot be constructed has the same effect. Otherwise NextCodePoint
 * decodes each character and the locale's codecvt facet converts it as a single wchar_t.
 * CharsetProbe takes this decision once, in its constructor, and keeps the locale for its later
 * calls.
 */
#include "output/file_charset.h"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <optional>
#include <stdexcept>

namespace tw {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Decodes the UTF-8 character at `i`, advancing `i`; nothing for a byte sequence that is
// not a well-formed character (one byte is then consumed).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // `i` is already past the lead byte, so a sequence ending exactly at the end of the text passes.
  if (i + static_cast<std::size_t>(extra) > s.size()) return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 yields 0, below 0x80), values past the Unicode limit and
  // surrogates. DecodeAt in text.cpp is looser and accepts them.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // Continuation bytes are consumed only on success, so after a failure they are read on their
  // own: E2 82 41 gives two failures, then 'A'.
  i += static_cast<std::size_t>(extra);
  return cp;
}

using Facet = std::codecvt<wchar_t, char, std::mbstate_t>;

// Starts from a fresh conversion state, so the answer does not depend on preceding characters; the
// bytes produced are discarded.
bool Encodes(const Facet& facet, char32_t cp) {
  // A 16-bit wchar_t would need two units for such a character, and only one is passed.
  if (sizeof(wchar_t) < 4 && cp > 0xFFFF) return false;
  const wchar_t wide = static_cast<wchar_t>(cp);
  const wchar_t* fromNext = nullptr;
  char bytes[16];
  char* toNext = nullptr;
  std::mbstate_t state{};
  return facet.out(state, &wide, &wide + 1, fromNext, bytes, bytes + sizeof bytes, toNext) ==
         Facet::ok;
}

}  // namespace

std::string UserCtypeLocaleName() {
  std::string name;
  try {
    name = std::locale("").name();
  } catch (const std::runtime_error&) {
    return "C";  // the environment names a locale that is not installed
  }
  // A locale whose categories differ is named "LC_CTYPE=...;LC_NUMERIC=...;...".
  const auto ctype = name.find("LC_CTYPE=");
  if (ctype == std::string::npos) return name;
  // 9 is the length of "LC_CTYPE=". Without a later ';' the count below is huge and substr stops
  // at the end of the name.
  const auto start = ctype + 9;
  return name.substr(start, name.find(';', start) - start);
}

bool WritesUtf8(std::string_view ctypeLocaleName) {
  if (ctypeLocaleName.empty() || ctypeLocaleName == "C" || ctypeLocaleName == "POSIX") return true;
  const std::string lowered = Lowered(ctypeLocaleName);
  const auto dot = lowered.find('.');
  if (dot == std::string::npos) return false;
  // "de_DE.UTF-8@euro" has its dot at 5 and '@' at 11, which leaves "utf-8", then "utf8". With no
  // '@', substr runs to the end.
  std::string codeset = lowered.substr(dot + 1, lowered.find('@', dot) - dot - 1);
  std::erase(codeset, '-');
  return codeset == "utf8";
}

std::string ConvertFromUtf8(std::string_view utf8, const std::locale& locale) {
  const auto& facet = std::use_facet<Facet>(locale);
  std::string out;
  out.reserve(utf8.size());
  // Carried from character to character, so an encoding with shift states knows which one is
  // active.
  std::mbstate_t state{};
  char bytes[16];
  for (std::size_t i = 0; i < utf8.size();) {
    const auto cp = NextCodePoint(utf8, i);
    if (!cp || (sizeof(wchar_t) < 4 && *cp > 0xFFFF)) {
      out += '?';
      continue;
    }
    const wchar_t wide = static_cast<wchar_t>(*cp);
    const wchar_t* fromNext = nullptr;
    char* toNext = nullptr;
    const std::mbstate_t before = state;
    const auto result =
        facet.out(state, &wide, &wide + 1, fromNext, bytes, bytes + sizeof bytes, toNext);
    if (result == Facet::ok) {
      out.append(bytes, static_cast<std::size_t>(toNext - bytes));
    } else {
      // A failed conversion may have changed the state; restoring it lets the next character
      // continue from the last good one.
      state = before;
      out += '?';
    }
  }
  char* toNext = nullptr;
  // Returns a shifted encoding to its initial state at the end of the text; where no sequence is
  // needed, nothing is added.
  if (facet.unshift(state, bytes, bytes + sizeof bytes, toNext) == Facet::ok)
    out.append(bytes, static_cast<std::size_t>(toNext - bytes));
  return out;
}

CharsetProbe::CharsetProbe(const std::string& ctypeLocaleName) {
  // Leaving locale_ empty is what makes KeepsUtf8 true, FirstUnwritable return nothing and Encode
  // copy its input.
  if (WritesUtf8(ctypeLocaleName)) return;
  try {
    locale_.emplace(ctypeLocaleName);
  } catch (const std::runtime_error&) {
    // A locale that cannot be made is written as UTF-8 (EncodeForLocale), which holds all.
  }
}

std::optional<char32_t> CharsetProbe::FirstUnwritable(std::string_view utf8) const {
  if (!locale_) return std::nullopt;
  const auto& facet = std::use_facet<Facet>(*locale_);
  for (std::size_t i = 0; i < utf8.size();) {
    // NextCodePoint moves `i` even when it fails, so the offset is saved to report the offending
    // byte.
    const std::size_t start = i;
    const auto cp = NextCodePoint(utf8, i);
    if (!cp) return static_cast<unsigned char>(utf8[start]);
    // ASCII is taken as writable without asking the facet.
    if (*cp >= 0x80 && !Encodes(facet, *cp)) return *cp;
  }
  return std::nullopt;
}

std::string CharsetProbe::Encode(std::string_view utf8) const {
  return locale_ ? ConvertFromUtf8(utf8, *locale_) : std::string(utf8);
}

// Constructs the locale on each call, whereas a CharsetProbe reuses its own. Each call also begins
// and ends in the initial shift state.
std::string EncodeForLocale(std::string_view utf8, const std::string& ctypeLocaleName) {
  if (WritesUtf8(ctypeLocaleName)) return std::string(utf8);
  try {
    return ConvertFromUtf8(utf8, std::locale(ctypeLocaleName));
  } catch (const std::runtime_error&) {
    return std::string(utf8);  // a locale that cannot be made: nothing better than UTF-8
  }
}

}  // namespace tw
