/*
 * Walks UTF-8 text one character at a time to check, escape, fold, compare and count it, and turns
 * code points back into UTF-8. The walking loops share DecodeAt: they act on the value it returns
 * and step on by its length, which is at least 1, so they end on any input. A byte that does not
 * decode comes back with length 1 and a value of 0x80 or more, a pair no real character yields. No
 * state is kept between calls.
 */
#include "model/text.h"

namespace tw {
namespace {

struct Decoded {
  char32_t cp;
  std::size_t length;
};

// Invalid bytes decode as themselves (one byte each) so that no input is lost.
Decoded DecodeAt(std::string_view s, std::size_t i) {
  // Needs i < s.size(). The cast keeps bytes from 0x80 up from becoming negative where char is
  // signed.
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) return {b0, 1};
  if ((b0 & 0xE0) == 0xC0) {
    const int c1 = cont(1);
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9, length 2.
    if (c1 >= 0) return {static_cast<char32_t>(((b0 & 0x1F) << 6) | c1), 2};
  } else if ((b0 & 0xF0) == 0xE0) {
    const int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) return {static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2), 3};
  } else if ((b0 & 0xF8) == 0xF0) {
    const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0)
      return {static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3), 4};
  }
  // Reached by lone continuation bytes, bytes from F8 up and sequences cut short. Only one byte is
  // taken, so E2 82 41 decodes as E2, 82 and then 'A'.
  return {b0, 1};
}

bool InRange(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

char32_t FoldCodePoint(char32_t cp) {
  if (InRange(cp, U'A', U'Z')) return cp + 0x20;
  if (cp < 0xC0) return cp;
  // 0xD7 is the multiplication sign, which has no small form.
  if (InRange(cp, 0xC0, 0xDE) && cp != 0xD7) return cp + 0x20;
  // The small form of this capital lies in Latin-1, outside the pairs below.
  if (cp == 0x178) return 0xFF;
  // Here capitals are even and the small letter follows, so 0x100 becomes 0x101 and 0x101 stays.
  if (InRange(cp, 0x100, 0x137) || InRange(cp, 0x14A, 0x177)) return cp | 1;
  // In these two ranges the capitals are odd instead: 0x139 becomes 0x13A.
  if (InRange(cp, 0x139, 0x148) || InRange(cp, 0x179, 0x17E)) return (cp & 1) ? cp + 1 : cp;
  if (InRange(cp, 0x1E00, 0x1E95) || InRange(cp, 0x1EA0, 0x1EFF)) return cp | 1;
  if (InRange(cp, 0x391, 0x3AB) && cp != 0x3A2) return cp + 0x20;
  if (InRange(cp, 0x410, 0x42F)) return cp + 0x20;
  if (InRange(cp, 0x400, 0x40F)) return cp + 0x50;
  return cp;
}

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

// A byte that DecodeAt could not read as part of a character.
bool IsStrayByte(const Decoded& d) { return d.length == 1 && d.cp >= 0x80; }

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

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // 0xE9 becomes C3 A9: the upper bits go in the lead byte, the low six in the continuation
    // byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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
    const auto d = DecodeAt(text, i);
    i += d.length;
    if (!IsControl(d.cp)) continue;
    // The length test matters: C0 89 also decodes to 9, but with length 2, and is reported even
    // when blanks are allowed.
    if (blanksAllowed && d.length == 1 && d.cp < 0x80 && IsBlank(static_cast<char>(d.cp))) continue;
    return d.cp;
  }
  return std::nullopt;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = DecodeAt(text, i);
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
    const auto d = DecodeAt(text, i);
    // A control takes one space whatever its byte length, so E2 80 A8 shrinks to one space while
    // CR LF becomes two.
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

std::string FoldKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  // Most keys are ASCII: fold those bytes directly and decode only from the first other one.
  std::size_t i = 0;
  for (; i < key.size() && static_cast<unsigned char>(key[i]) < 0x80; ++i) {
    const char c = key[i];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  }
  while (i < key.size()) {
    const auto d = DecodeAt(key, i);
    // Encoding a stray C9 as a folded code point would write C3 A9 and make the key equal to one
    // with a real small e acute.
    if (d.length == 1 && d.cp >= 0x80) {
      out += key[i];  // keep a stray byte as it is
    } else {
      AppendUtf8(out, FoldCodePoint(d.cp));
    }
    i += d.length;
  }
  return out;
}

int CompareUtf16(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto da = DecodeAt(a, i);
    const auto db = DecodeAt(b, j);
    // Values are compared, not bytes: a stray E9 equals the character C3 A9, so a result of 0 does
    // not prove identical bytes.
    if (da.cp != db.cp) {
      const auto ka = Utf16SortKey(da.cp), kb = Utf16SortKey(db.cp);
      if (ka != kb) return ka < kb ? -1 : 1;
      return da.cp < db.cp ? -1 : 1;  // same high surrogate: low surrogates follow cp order
    }
    i += da.length;
    j += db.length;
  }
  // One text has run out with no difference found, so the longer one sorts later: "ab" comes
  // before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// A stray byte counts as one character, and a combining mark counts apart from its base letter.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += DecodeAt(text, i).length) ++count;
  return count;
}

}  // namespace tw
