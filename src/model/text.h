#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/fold_key.h"  // FoldKey: names as keys ignoring letter case
#include "base/utf8.h"      // AppendUtf8

// Text helpers for the UTF-8 texts the model holds. Comparisons are ordinal unless a
// function says otherwise.
namespace tw {

// True when the first characters of `text` equal the whole of `prefix`, exactly. Inline:
// shape names are matched against several kinds' prefixes, and most differ in the first
// byte, which then needs no call to compare the rest.
inline bool BeginsWith(std::string_view text, std::string_view prefix) {
  if (prefix.empty()) return true;
  return text.size() >= prefix.size() && text[0] == prefix[0] &&
         text.substr(0, prefix.size()) == prefix;
}

// Trims leading and trailing space characters (code 32 only; tabs and line feeds stay).
std::string TrimSpaces(std::string_view text);

// Blanks where a shape's text is trimmed, split or checked: the space, the tab and the
// line breaks (CR, LF), so that "R1" on one line and "10k" on the next are two words.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
std::string TrimBlanks(std::string_view text);

// A text that a drawing gives as a drawing check ("check V(OUT) = 3.3 V ± 2%"): "check" in
// any letter case, then a blank. Such a text is never a label of a part.
inline bool ReadsAsDrawingCheck(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  if (text.size() < 6 || !IsBlank(text[5])) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if ((text[i] | 0x20) != "check"[i]) return false;
  return true;
}
// Offset of the first blank, or npos. A loop of its own: a search for any of a set of
// characters calls a byte search per character of the text.
inline std::size_t FindBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (IsBlank(text[i])) return i;
  return std::string_view::npos;
}

// The first control character of a UTF-8 text: C0 (tab, CR and LF only when
// `blanksAllowed` is false), DEL, C1, U+2028 and U+2029. A byte that is no UTF-8 counts
// as itself, so a stray 0x80..0x9F is a C1 control. Nothing when the text has none.
std::optional<char32_t> FirstControlCharacter(std::string_view text, bool blanksAllowed);

// The text with every control character and every byte that is not UTF-8 written as an
// escape ("\n", "\r", "\t", "\x1B", "\u0085", "\u2028"), safe to show on a terminal.
std::string VisibleText(std::string_view text);

// The text with every control character replaced by one blank.
std::string ControlsAsBlanks(std::string_view text);

// "U+1F600": the code point in the form Unicode writes it.
std::string CodePointName(char32_t cp);

// Orders two texts by their UTF-16 code units, as an ordinal comparison of UTF-16 text
// would. Returns <0, 0 or >0.
int CompareUtf16(std::string_view a, std::string_view b);

// Number of characters (code points) in a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

}  // namespace tw
