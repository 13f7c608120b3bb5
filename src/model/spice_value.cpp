#include "model/spice_value.h"

#include <array>
#include <charconv>
#include <optional>

#include "model/spice_number.h"
#include "model/text.h"

namespace tw {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsFolded(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lowerWord[i]) return false;
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Units that begin with a letter that is also a scale: after a scale they are units, not
// a second scale ("10uF", "1mH", "2kHz" are read right).
constexpr std::array<std::string_view, 6> kScaleLikeUnits{"f", "farad", "h", "henry", "hz", "sec"};

bool IsScaleLikeUnit(std::string_view rest) {
  for (std::string_view unit : kScaleLikeUnits)
    if (EqualsFolded(rest, unit)) return true;
  return false;
}

// The micro sign and the Greek mu: ngspice's scale is "u", and these are read as a unit.
bool StartsWithMicro(std::string_view rest) {
  return rest.starts_with("\xC2\xB5") || rest.starts_with("\xCE\xBC");
}

std::string Decimal(double value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// A part of a word as the reading shows it: its first bytes, whole characters, "..." after.
std::string Shown(std::string_view part) {
  constexpr std::size_t kShownBytes = 40;
  if (part.size() <= kShownBytes) return VisibleText(part);
  std::size_t end = kShownBytes;
  while (end > 0 && (static_cast<unsigned char>(part[end]) & 0xC0) == 0x80) --end;
  return VisibleText(part.substr(0, end)) + "...";
}

std::string ReadingText(const SpiceNumberReading& reading) {
  return Shown(reading.number) + std::string(reading.scale) + " (" + Decimal(reading.value) +
         "); it ignores \"" + Shown(reading.rest) + "\"";
}

// Why ngspice reads the word otherwise than it looks, or nothing.
bool LooksMisread(const SpiceNumberReading& reading) {
  const std::string_view rest = reading.rest;
  if (rest.empty()) return false;
  for (char c : rest)
    if (IsDigit(c)) return true;  // "4k7", "2u2", "1R5", "4,7k"
  if (StartsWithMicro(rest)) return true;
  if (!reading.scale.empty() && IsScaleLetter(rest.front()) && !IsScaleLikeUnit(rest))
    return true;                                                 // "10kk", "1megk"
  return reading.scale.empty() && (rest == "O" || rest == "o");  // the letter for a zero
}

// A unit is letters, ASCII or not ("Ohm", "Ω").
bool IsUnit(std::string_view rest) {
  for (char c : rest)
    if (!IsAsciiLetter(c) && static_cast<unsigned char>(c) < 0x80) return false;
  return true;
}

// A number with an optional scale and unit, read as it looks.
bool IsPlainNumber(std::string_view word) {
  const auto reading = ReadSpiceNumber(word);
  return reading && !LooksMisread(*reading) && IsUnit(reading->rest);
}

bool IsSeparator(char c) { return IsBlank(c) || c == ','; }

class SourceReader {
 public:
  explicit SourceReader(std::string_view text) : text_(text) {}

  bool Read() {
    SkipBlanks();
    if (at_ == text_.size()) return false;
    while (at_ < text_.size()) {
      if (!ReadPart()) return false;
      const std::size_t before = at_;
      SkipBlanks();
      if (at_ < text_.size() && at_ == before) return false;  // parts stand apart
    }
    return true;
  }

 private:
  static constexpr std::array<std::string_view, 5> kFunctions{"sin", "pulse", "pwl", "exp", "sffm"};
  enum Part : unsigned { kDc = 1, kAc = 2, kFunction = 4 };

  bool ReadPart() {
    const std::string_view word = Letters();
    if (EqualsFolded(word, "dc")) return Once(kDc) && Blanks() && Number();
    if (EqualsFolded(word, "ac")) {
      if (!Once(kAc) || !Blanks() || !Number()) return false;
      const std::size_t before = at_;
      if (Blanks() && ReadNumberWord()) return true;  // the phase
      at_ = before;
      return true;
    }
    for (std::string_view function : kFunctions)
      if (EqualsFolded(word, function)) return Once(kFunction) && Arguments();
    return false;
  }

  bool Once(unsigned part) {
    if (seen_ & part) return false;
    seen_ |= part;
    return true;
  }

  std::string_view Letters() {
    const std::size_t from = at_;
    while (at_ < text_.size() && IsAsciiLetter(text_[at_])) ++at_;
    return text_.substr(from, at_ - from);
  }

  bool Blanks() {
    const std::size_t from = at_;
    SkipBlanks();
    return at_ > from;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  bool Number() { return ReadNumberWord(); }

  // A number word up to the next blank, comma or parenthesis.
  bool ReadNumberWord() {
    const std::size_t from = at_;
    while (at_ < text_.size() && !IsSeparator(text_[at_]) && text_[at_] != '(' && text_[at_] != ')')
      ++at_;
    return at_ > from && IsPlainNumber(text_.substr(from, at_ - from));
  }

  // "(n n, n ...)", a blank allowed before the parenthesis; at least one number.
  bool Arguments() {
    SkipBlanks();
    if (at_ == text_.size() || text_[at_] != '(') return false;
    ++at_;
    std::size_t numbers = 0;
    for (;;) {
      while (at_ < text_.size() && IsSeparator(text_[at_])) ++at_;
      if (at_ == text_.size()) return false;
      if (text_[at_] == ')') {
        ++at_;
        return numbers > 0;
      }
      if (!ReadNumberWord()) return false;
      ++numbers;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  unsigned seen_ = 0;
};

}  // namespace

bool IsSourceTerms(std::string_view text) { return SourceReader(text).Read(); }

ValueJudgement JudgeValue(std::string_view value) {
  if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
    return {ValueForm::kExpression, {}};
  if (const auto reading = ReadSpiceNumber(value)) {
    if (LooksMisread(*reading)) return {ValueForm::kMisread, ReadingText(*reading)};
    if (IsUnit(reading->rest)) return {ValueForm::kNumber, {}};
    return {ValueForm::kNotAValue, {}};
  }
  if (IsSourceTerms(value)) return {ValueForm::kSource, {}};
  return {ValueForm::kNotAValue, {}};
}

}  // namespace tw
