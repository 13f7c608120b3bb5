#include "sim/sweep_units.h"

#include <cmath>

#include "sim/deck.h"

namespace tw::sim {
namespace {

// The number of points of one sweep from start to stop by step, as ngspice makes them.
std::optional<std::size_t> SweepPoints(const std::string& start, const std::string& stop,
                                       const std::string& step) {
  const auto a = PlainNumber(start), b = PlainNumber(stop), s = PlainNumber(step);
  if (!a || !b || !s || *s == 0) return std::nullopt;
  const double count = std::floor((*b - *a) / *s + 1e-9) + 1;
  if (!(count >= 1) || count > 1e9) return std::nullopt;
  return static_cast<std::size_t>(count);
}

}  // namespace

std::string SweptUnit(std::string_view sweptName, bool ascii) {
  const std::string lower = LowerCase(sweptName);
  if (lower == "temp")
    return ascii ? "degC"
                 : "\xC2\xB0"
                   "C";
  switch (lower.empty() ? ' ' : lower.front()) {
    case 'v':
      return "V";
    case 'i':
      return "A";
    case 'r':
      return ascii ? "Ohm" : "\xCE\xA9";
    default:
      return {};
  }
}

std::string ScaleUnit(const Results& results, bool ascii) {
  switch (results.kind) {
    case AnalysisKind::kAc:
      return "Hz";
    case AnalysisKind::kTran:
      return "s";
    case AnalysisKind::kDc:
      return results.Scale() ? SweptUnit(results.Scale()->name, ascii) : std::string();
    case AnalysisKind::kOp:
      break;
  }
  return {};
}

void NoteNestedSweep(Results& results, const Analysis& analysis) {
  const auto& args = analysis.arguments;
  if (results.kind != AnalysisKind::kDc || args.size() != 8 || results.Scale() == nullptr) return;
  const auto inner = SweepPoints(args[1], args[2], args[3]);
  const auto outer = SweepPoints(args[5], args[6], args[7]);
  const std::size_t points = results.Scale()->real.size();
  if (!inner || !outer || *inner * *outer != points) return;
  OuterSweep sweep{args[4], {}};
  sweep.values.reserve(points);
  const double start = *PlainNumber(args[5]), step = *PlainNumber(args[7]);
  for (std::size_t k = 0; k < *outer; ++k)
    for (std::size_t i = 0; i < *inner; ++i)
      sweep.values.push_back(start + static_cast<double>(k) * step);
  results.outer = std::move(sweep);
}

}  // namespace tw::sim
