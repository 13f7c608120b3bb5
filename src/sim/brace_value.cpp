#include "sim/brace_value.h"

#include <cmath>
#include <string>
#include <vector>

#include "sim/spice_value.h"

namespace tw::sim {
namespace {

constexpr std::size_t kMaxLength = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters after a number in an expression: a scale, or nothing ngspice is sure to read alike.
bool IsScale(std::string_view letters) {
  if (letters.empty()) return true;
  std::string lower;
  for (char c : letters) lower += static_cast<char>(c | 0x20);
  return lower == "meg" ||
         (lower.size() == 1 && std::string_view("tgkmunpf").find(lower[0]) != std::string::npos);
}

int Precedence(char op) { return op == '+' || op == '-' ? 1 : op == '*' || op == '/' ? 2 : 3; }

class Evaluator {
 public:
  bool Number(std::string_view token) {
    std::size_t letters = token.size();
    while (letters > 0 && IsLetter(token[letters - 1])) --letters;
    const auto value = SpiceValue(token);
    if (!value || !IsScale(token.substr(letters))) return false;
    values_.push_back(*value);
    return true;
  }
  bool Operator(char op) {
    while (!ops_.empty() && ops_.back() != '(' && Precedence(ops_.back()) >= Precedence(op))
      if (!Apply()) return false;
    ops_.push_back(op);
    return true;
  }
  void Open() { ops_.push_back('('); }
  // A leading minus binds to what follows, so it waits on the stack like "(".
  void Negate() { ops_.push_back('n'); }
  bool Close() {
    while (!ops_.empty() && ops_.back() != '(')
      if (!Apply()) return false;
    if (ops_.empty()) return false;
    ops_.pop_back();
    return true;
  }
  std::optional<double> Finish() {
    while (!ops_.empty())
      if (ops_.back() == '(' || !Apply()) return std::nullopt;
    if (values_.size() != 1 || !std::isfinite(values_.back())) return std::nullopt;
    return values_.back();
  }

 private:
  // 'n' is a leading minus, which takes one value.
  bool Apply() {
    const char op = ops_.back();
    ops_.pop_back();
    if (op == 'n') {
      if (values_.empty()) return false;
      values_.back() = -values_.back();
      return true;
    }
    if (values_.size() < 2) return false;
    const double right = values_.back();
    values_.pop_back();
    double& left = values_.back();
    switch (op) {
      case '+':
        left += right;
        return true;
      case '-':
        left -= right;
        return true;
      case '*':
        left *= right;
        return true;
      case '/':
        if (right == 0) return false;
        left /= right;
        return true;
      default:
        return false;
    }
  }

  std::vector<double> values_;
  std::vector<char> ops_;
};

// Where the number that starts at `at` ends: digits, a point, an exponent, then letters.
std::size_t NumberEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && (IsDigit(text[at]) || text[at] == '.')) ++at;
  if (at + 1 < text.size() && (text[at] == 'e' || text[at] == 'E') &&
      (IsDigit(text[at + 1]) || ((text[at + 1] == '+' || text[at + 1] == '-') &&
                                 at + 2 < text.size() && IsDigit(text[at + 2]))))
    at += 2;
  while (at < text.size() && (IsDigit(text[at]) || IsLetter(text[at]))) ++at;
  return at;
}

}  // namespace

std::optional<double> BraceValue(std::string_view text) {
  if (text.size() < 2 || text.size() > kMaxLength || text.front() != '{' || text.back() != '}')
    return std::nullopt;
  text = text.substr(1, text.size() - 2);
  Evaluator evaluator;
  bool expectValue = true;  // at the start, after an operator or "("
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ') {
      ++at;
    } else if (IsDigit(c) || c == '.') {
      if (!expectValue) return std::nullopt;
      const std::size_t end = NumberEnd(text, at);
      if (!evaluator.Number(text.substr(at, end - at))) return std::nullopt;
      at = end;
      expectValue = false;
    } else if (c == '(' && expectValue) {
      evaluator.Open();
      ++at;
    } else if (c == ')' && !expectValue) {
      if (!evaluator.Close()) return std::nullopt;
      ++at;
    } else if (c == '-' && expectValue) {
      evaluator.Negate();
      ++at;
    } else if ((c == '+' || c == '-' || c == '*' || c == '/') && !expectValue) {
      if (!evaluator.Operator(c)) return std::nullopt;
      expectValue = true;
      ++at;
    } else {
      return std::nullopt;
    }
  }
  if (expectValue) return std::nullopt;
  return evaluator.Finish();
}

}  // namespace tw::sim
