/*
 * Writes a run's vectors as a CSV table and derives the decibel and degree values, which the plot
 * code uses as well. Header and rows walk the vectors in the same order and must agree on how many
 * cells each vector takes.
 */
#include "sim/results_csv.h"

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "sim/quantity_text.h"

namespace tw::sim {
namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string ColumnName(const Vector& vector) {
  switch (vector.quantity) {
    case Quantity::kScale:
      return vector.name;
    case Quantity::kVoltage:
      return "V(" + vector.name + ")";
    case Quantity::kCurrent:
      return "I(" + vector.name + ")";
  }
  return vector.name;
}

}  // namespace

// A zero point gives minus infinity, which WriteCsv prints as -inf. For 3+4i the length is 5, so
// the result is about 13.98 dB.
double MagnitudeDb(const Vector& vector, std::size_t i) {
  const double im = vector.IsComplex() ? vector.imag[i] : 0.0;
  return 20 * std::log10(std::hypot(vector.real[i], im));
}

// atan2 keeps the quadrant, so the result lies within -180 to 180 and is not unwrapped between
// points: 0-1i gives -90.
double PhaseDegrees(const Vector& vector, std::size_t i) {
  const double im = vector.IsComplex() ? vector.imag[i] : 0.0;
  return std::atan2(im, vector.real[i]) * 180 / std::numbers::pi;
}

void WriteCsv(const Results& results, std::ostream& out) {
  const bool ac = results.kind == AnalysisKind::kAc;
  std::size_t rows = 0;
  std::string header;
  for (const auto& vector : results.vectors) {
    rows = std::max(rows, vector.real.size());
    if (!header.empty()) header += ',';
    const std::string name = ColumnName(vector);
    if (ac && vector.quantity != Quantity::kScale) {
      header += Field(name + " dB") + "," + Field(name + " deg");
    } else {
      header += Field(name);
    }
  }
  out << header << "\r\n";
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line;
    for (const auto& vector : results.vectors) {
      if (&vector != &results.vectors.front()) line += ',';
      if (row >= vector.real.size()) {
        // Past its end a short vector still fills its cells, two empty ones for a complex column
        // pair, so that later columns stay aligned.
        line += ac && vector.quantity != Quantity::kScale ? "," : "";
      } else if (ac && vector.quantity != Quantity::kScale) {
        line += NumberText(MagnitudeDb(vector, row)) + "," + NumberText(PhaseDegrees(vector, row));
      } else {
        line += NumberText(vector.real[row]);
      }
    }
    out << line << "\r\n";
  }
}

}  // namespace tw::sim
