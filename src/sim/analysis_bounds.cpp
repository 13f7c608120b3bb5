#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "sim/spice_value.h"

namespace tw::sim {
namespace {

[[noreturn]] void Refuse(const std::string& reason) {
  throw SimulationError(text_id::kAnalysisRefused, reason);
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The arguments were read by ParseAnalysis, so each number is one.
double ValueOf(const std::string& word) { return SpiceValue(word).value_or(0); }

std::string PointsText(double points) {
  char text[32];
  const auto end =
      points < 1e15
          ? std::to_chars(text, text + sizeof text,
                          static_cast<unsigned long long>(std::floor(points)))
          : std::to_chars(text, text + sizeof text, points, std::chars_format::scientific, 2);
  return std::string(text, end.ptr);
}

double AcPoints(const std::vector<std::string>& args) {
  const double count = ValueOf(args[1]);
  const double start = ValueOf(args[2]);
  const double stop = ValueOf(args[3]);
  if (!(count >= 1)) Refuse("the number of points " + args[1] + " is not 1 or more");
  if (!(start > 0)) Refuse("the start frequency " + args[2] + " is not above 0");
  if (!(stop > 0)) Refuse("the stop frequency " + args[3] + " is not above 0");
  if (start > stop)
    Refuse("the sweep makes no points: start " + args[2] + " is above stop " + args[3]);
  if (SameWord(args[0], "lin")) return std::floor(count);
  const double span = SameWord(args[0], "dec") ? std::log10(stop / start) : std::log2(stop / start);
  return std::floor(count) * span + 1;
}

double DcPoints(const std::vector<std::string>& args, std::size_t first) {
  const std::string& source = args[first];
  const double start = ValueOf(args[first + 1]);
  const double stop = ValueOf(args[first + 2]);
  const double step = ValueOf(args[first + 3]);
  if (step == 0) Refuse("the step of " + source + " is 0, so the sweep would never reach its stop");
  if (start != stop && (stop > start) != (step > 0))
    Refuse("the sweep makes no points: start " + args[first + 1] + " is " +
           (stop > start ? "below" : "above") + " stop " + args[first + 2] + " but the step " +
           args[first + 3] + " goes " + (step > 0 ? "up" : "down"));
  return std::floor((stop - start) / step * (1 + 1e-14)) + 1;
}

double TranPoints(const std::vector<std::string>& args) {
  std::vector<std::string> numbers;
  for (const auto& arg : args)
    if (!SameWord(arg, "uic")) numbers.push_back(arg);
  if (numbers.size() < 2) Refuse("a transient needs a step and a stop time");
  const double step = ValueOf(numbers[0]);
  const double stop = ValueOf(numbers[1]);
  if (!(step > 0)) Refuse("the step " + numbers[0] + " is not above 0");
  if (!(stop > 0)) Refuse("the stop time " + numbers[1] + " is not above 0");
  double finest = step;
  if (numbers.size() >= 3) {
    const double start = ValueOf(numbers[2]);
    if (start < 0) Refuse("the start time " + numbers[2] + " is below 0");
    if (start >= stop)
      Refuse("the start time " + numbers[2] + " is not below the stop time " + numbers[1]);
  }
  if (numbers.size() >= 4) {
    const double largest = ValueOf(numbers[3]);
    if (largest < 0) Refuse("the largest step " + numbers[3] + " is below 0");
    if (largest > 0) finest = std::min(finest, largest);
  }
  return std::ceil(stop / finest * (1 - 1e-14)) + 1;
}

}  // namespace

double CheckAnalysis(const Analysis& analysis, std::uint64_t pointLimit) {
  const auto& args = analysis.arguments;
  double points = 1;
  switch (analysis.kind) {
    case AnalysisKind::kOp:
      break;
    case AnalysisKind::kAc:
      points = AcPoints(args);
      break;
    case AnalysisKind::kDc:
      points = DcPoints(args, 0);
      if (args.size() == 8) points *= DcPoints(args, 4);
      break;
    case AnalysisKind::kTran:
      points = TranPoints(args);
      break;
  }
  if (points > static_cast<double>(pointLimit))
    throw SimulationError(text_id::kTooManyPoints,
                          analysis.Card().substr(1) + " makes about " + PointsText(points) +
                              " points; the limit is " + std::to_string(pointLimit));
  return points;
}

}  // namespace tw::sim
