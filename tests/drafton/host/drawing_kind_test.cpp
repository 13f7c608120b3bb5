#include "drafton/host/drawing_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace drafton {
namespace {

using namespace std::string_literals;

TEST(DrawingKind, TheFirstBytesTellTheFormats) {
  struct Case {
    std::string head;
    DrawingKind kind;
  };
  const Case cases[] = {
      {"{\"documents\": []}", DrawingKind::kNative},
      {"\xEF\xBB\xBF \n{}", DrawingKind::kNative},
      {"<mxfile><diagram/></mxfile>", DrawingKind::kDrawio},
      {"\n  <?xml version=\"1.0\"?>", DrawingKind::kDrawio},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, DrawingKind::kDrawio},
      {"", DrawingKind::kNotADrawing},
      {"  \n\t", DrawingKind::kNotADrawing},
      {"\x89PNG\r\n", DrawingKind::kNotADrawing},
      {"hello, this is a text file\n", DrawingKind::kNotADrawing},
      {"PK\x03\x04", DrawingKind::kNotADrawing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(KindOfContent(c.head), c.kind);
  }
}

// The reason names both formats and says what the file is instead, with nothing raw in it.
TEST(DrawingKind, TheReasonSaysWhatTheFileIsInstead) {
  struct Case {
    std::string head;
    bool whole;
    std::string says;
  };
  const Case cases[] = {
      {"", true, "but the file is empty"},
      {" \r\n ", true, "but the file holds only blanks"},
      {"\x89PNG\r\n", true, "a PNG image cut short after 6 bytes"},
      {"hello\n", true, "it begins with \"hello\\n\""},
      {"\x01\x02\xFFzz"s, true, "it begins with \"\\x01\\x02\\xFFzz\""},
      // Only the first bytes are shown, not cut inside a character, and marked as a part.
      {"Résistance à 10 kΩΩΩ en tout", true, "begins with \"Résistance à 10 kΩΩ\"..."},
      {std::string(8192, ' '), false, "it begins with \"" + std::string(24, ' ') + "\"..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string reason = NotADrawingReason(c.head, c.whole);
    EXPECT_TRUE(reason.starts_with("not a drawing: ")) << reason;
    EXPECT_NE(reason.find("*.drafton.json"), std::string::npos) << reason;
    EXPECT_NE(reason.find("*.drawio"), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
  }
}

}  // namespace
}  // namespace drafton
