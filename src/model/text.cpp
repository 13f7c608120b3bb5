#include "model/text.h"

namespace tw {
namespace {

bool InRange(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

// The UTF-16 code unit order differs from code point order only for supplementary
// characters, which sort below U+E000..U+FFFF because their surrogates do.
char32_t Utf16SortKey(char32_t cp) {
  // Yields the high surrogate: 0x1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D.
  if (cp >= 0x10000) return 0xD800 + ((cp - 0x10000) >> 10);
  return cp;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || InRange(cp, 0x80, 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Fills from the right, padding with zeros; digits beyond the given width are dropped, so callers
// must choose it wide enough.
std::string Hex(char32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// A byte that DecodeUtf8At could not read as part of a character.
bool IsStrayByte(const Utf8Char& d) { return d.length == 1 && d.cp >= 0x80; }

std::string Escape(char32_t cp, bool strayByte) {
  if (strayByte) return "\\x" + Hex(cp, 2);
  switch (cp) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      // Four digits are enough because VisibleText passes no control above U+2029.
      return cp < 0x80 ? "\\x" + Hex(cp, 2) : "\\u" + Hex(cp, 4);
  }
}

}  // namespace

// Works on bytes: blanks are ASCII, so no multi-byte character can be cut. Text of blanks alone
// gives an empty string.
std::string TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::optional<char32_t> FirstControlCharacter(std::string_view text, bool blanksAllowed) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = DecodeUtf8At(text, i);
    i += d.length;
    if (!IsControl(d.cp)) continue;
    if (blanksAllowed && d.length == 1 && d.cp < 0x80 && IsBlank(static_cast<char>(d.cp))) continue;
    return d.cp;
  }
  return std::nullopt;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = DecodeUtf8At(text, i);
    const bool stray = IsStrayByte(d);
    if (stray || IsControl(d.cp)) {
      out += Escape(d.cp, stray);
    } else {
      out.append(text.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string ControlsAsBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = DecodeUtf8At(text, i);
    if (IsControl(d.cp)) {
      out += ' ';
    } else {
      out.append(text.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string CodePointName(char32_t cp) {
  return "U+" + Hex(cp, cp > 0xFFFFF ? 6 : cp > 0xFFFF ? 5 : 4);
}

std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Must come before substr, which throws when its start lies past the end.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

int CompareUtf16(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto da = DecodeUtf8At(a, i);
    const auto db = DecodeUtf8At(b, j);
    if (da.cp != db.cp) {
      const auto ka = Utf16SortKey(da.cp), kb = Utf16SortKey(db.cp);
      if (ka != kb) return ka < kb ? -1 : 1;
      return da.cp < db.cp ? -1 : 1;  // same high surrogate: low surrogates follow cp order
    }
    i += da.length;
    j += db.length;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += DecodeUtf8At(text, i).length) ++count;
  return count;
}

}  // namespace tw
