#include <gtest/gtest.h>

#include "model/spice_value.h"

namespace tw {
namespace {

// Each value with the form it gets, and for a misread one how ngspice reads it.
TEST(JudgeValue, TellsNumbersFromTyposAndMisreadings) {
  struct Case {
    const char* value;
    ValueForm form;
    const char* reading = "";
  };
  using enum ValueForm;
  const Case cases[] = {
      {"10k", kNumber},
      {"4.7uF", kNumber},
      {"1Meg", kNumber},
      {"100nF", kNumber},
      {"2kHz", kNumber},
      {"1mH", kNumber},
      {"10kOhm", kNumber},
      {"5V", kNumber},
      {"10k\xCE\xA9", kNumber},  // Ω as the unit
      {"1e3", kNumber},
      {"{2*R}", kExpression},
      {"SIN(0 1 1k)", kSource},
      {"DC 5 AC 1 PULSE(0 5 0 1n 1n 1m 2m)", kSource},
      {"pwl(0,0 1m,5)", kSource},
      {"4k7", kMisread, "4k (4000); it ignores \"7\""},
      {"10kk", kMisread, "10k (10000); it ignores \"k\""},
      {"1O", kMisread, "1 (1); it ignores \"O\""},
      {"2u2", kMisread, "2u (2e-06); it ignores \"2\""},
      {"4,7k", kMisread, "4 (4); it ignores \",7k\""},
      {"4.7\xC2\xB5"
       "F",
       kMisread,
       "4.7 (4.7); it ignores \"\xC2\xB5"
       "F\""},
      {"ten", kNotAValue},
      {"1k!", kNotAValue},
      {"SIN(0 1", kNotAValue},
      {"SIN()", kNotAValue},
      {"DC 5 DC 6", kNotAValue},
      {"AC one", kNotAValue},
      {"{", kNotAValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ValueJudgement judged = JudgeValue(c.value);
    EXPECT_EQ(judged.form, c.form);
    EXPECT_EQ(judged.reading, c.reading);
  }
}

TEST(IsSourceTerms, ReadsEachPartOnceWithNumbers) {
  for (const char* text : {"DC 5", "AC 1 90", "AC 1 DC 2", "SIN (0 1 1k)", "EXP(0 5 1u 1u 2u 1u)",
                           "dc 0 sin(0, 1, 1k)", "SFFM(0 1 1k 5 100)"})
    EXPECT_TRUE(IsSourceTerms(text)) << text;
  for (const char* text : {"", "5", "DC", "DC5", "SIN(0 1 1k)PULSE(0 1)", "SIN(0 1 1k) x",
                           "SIN(0 1 1k) SIN(0 1 2k)", "TRI(0 1)", "DC 5 AC"})
    EXPECT_FALSE(IsSourceTerms(text)) << text;
}

}  // namespace
}  // namespace tw
