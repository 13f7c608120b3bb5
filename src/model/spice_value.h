#pragma once

#include <string>
#include <string_view>

// What a label's value is to ngspice: a number, an expression, source terms,
// a number that ngspice reads otherwise than it looks, or nothing it can read.
namespace tw {

enum class ValueForm {
  kNumber,      // "10k", "4.7uF", "1Meg"
  kExpression,  // "{2*R}"
  kSource,      // "SIN(0 1 1k)", "DC 5 AC 1", "PULSE(0 5 0 1n 1n 1m 2m)"
  kMisread,     // "4k7" (4k), "10kk" (10k), "1O" (1), "4.7µF" (4.7)
  kNotAValue,   // "ten", "1k!", "SIN(0 1"
};

struct ValueJudgement {
  ValueForm form = ValueForm::kNotAValue;
  // For a misread value, how ngspice reads it: "4k (4000); it ignores \"7\"".
  std::string reading;
};

ValueJudgement JudgeValue(std::string_view value);

// True when the text reads as SPICE source terms: one or more of "DC n",
// "AC n [phase]", and SIN, PULSE, PWL, EXP or SFFM with their numbers in parentheses
// (blanks or commas between them), each at most once, separated by blanks.
bool IsSourceTerms(std::string_view text);

}  // namespace tw
