#include <gtest/gtest.h>

#include "model/text.h"

#include <optional>
#include <string>
#include <utility>

namespace tw {
namespace {

TEST(Text, CompareUtf16FollowsCodeUnitsNotCodePoints) {
  EXPECT_LT(CompareUtf16("X1", "X10"), 0);
  EXPECT_LT(CompareUtf16("X10", "X2"), 0);
  EXPECT_LT(CompareUtf16("B", "a"), 0);
  EXPECT_EQ(CompareUtf16("same", "same"), 0);
  // U+1F600 is a surrogate pair (D83D DE00) and sorts below U+FF21.
  EXPECT_LT(CompareUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), 0);
  // By code point, and by UTF-8 bytes too, the order would be the reverse: F0 is above EF.
  EXPECT_GT(CompareUtf16("\xEF\xBC\xA1", "\xF0\x9F\x98\x80"), 0);
}

TEST(Text, TrimAndPrefixAndCount) {
  EXPECT_EQ(TrimSpaces("  IN1 "), "IN1");
  // Only spaces are trimmed, so the tab and the line feed at the ends also shield the space
  // between them.
  EXPECT_EQ(TrimSpaces("\tx \n"), "\tx \n");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_TRUE(BeginsWith("Groundplane.2", "Ground"));
  EXPECT_FALSE(BeginsWith("ground.3", "Ground"));
  EXPECT_FALSE(BeginsWith("Grou", "Ground"));
  EXPECT_FALSE(BeginsWith("Groxndplane.2", "Ground"));  // same first byte only
  EXPECT_TRUE(BeginsWith("Ground", "Ground"));
  EXPECT_TRUE(BeginsWith("", ""));
  EXPECT_TRUE(BeginsWith("R1", ""));
  EXPECT_FALSE(BeginsWith("", "R"));
  EXPECT_EQ(CharacterCount("Ωk"), 2u);
}

TEST(Text, FindBlankFindsTheFirstOfAnyBlank) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"", std::string_view::npos},
      {"R1", std::string_view::npos},
      {"R1 10k", 2},
      {"R1\t10k", 2},
      {"\nR1", 0},
      {"R1\r\n", 2},
      {"R1\v10k\f", std::string_view::npos},  // other controls are no blanks
  };
  for (const auto& [text, at] : cases) EXPECT_EQ(FindBlank(text), at) << text;
}

TEST(Text, FindsControlCharactersBeyondTheBlanks) {
  struct Case {
    // A std::string, since one case holds a NUL that would cut a C string short.
    std::string text;
    std::optional<char32_t> anyControl;  // blanks count
    std::optional<char32_t> beyondBlanks;
  };
  const Case cases[] = {
      {"R1 10k", std::nullopt, std::nullopt},
      {"R1\t10k\r\n", U'\t', std::nullopt},
      {"IN\x1B[2J", U'\x1B', U'\x1B'},
      {std::string("A\0B", 3), U'\0', U'\0'},
      {"\nDEL\x7F", U'\n', U'\x7F'},
      {"next line \xC2\x85", U'\x85', U'\x85'},
      {"line sep \xE2\x80\xA8", U'\u2028', U'\u2028'},
      {"para sep \xE2\x80\xA9", U'\u2029', U'\u2029'},
      // A stray byte in 0x80..0x9F reads as a C1 control in an 8-bit set; U+00A0 is none.
      {"stray \x9B", U'\x9B', U'\x9B'},
      {"10k\xC2\xA0\xCE\xA9", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VisibleText(c.text));
    EXPECT_EQ(FirstControlCharacter(c.text, false), c.anyControl);
    // With true, blanks are passed over: where a line feed comes first and 7F last, the answer
    // moves from the line feed to 7F.
    EXPECT_EQ(FirstControlCharacter(c.text, true), c.beyondBlanks);
  }
}

TEST(Text, ShowsControlCharactersAndStrayBytesEscaped) {
  EXPECT_EQ(VisibleText("R1\r\n10k\t\x1B[2J\x7F\xC2\x9B\xE2\x80\xA8\xFF \xCE\xA9"),
            "R1\\r\\n10k\\t\\x1B[2J\\x7F\\u009B\\u2028\\xFF \xCE\xA9");
  // One blank for each character, however many bytes it had: CR LF gives two, the three-byte
  // paragraph separator one.
  EXPECT_EQ(ControlsAsBlanks("A\r\nB\x1B\xE2\x80\xA9\xCE\xA9"), "A  B  \xCE\xA9");
  EXPECT_EQ(TrimBlanks("\r\n\t IN 1\n"), "IN 1");
  // Short numbers are padded to four digits, 3A9 to 03A9; 1F600 keeps its five.
  EXPECT_EQ(CodePointName(U'\u03A9'), "U+03A9");
  EXPECT_EQ(CodePointName(U'\U0001F600'), "U+1F600");
}

}  // namespace
}  // namespace tw
