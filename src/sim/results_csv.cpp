#include "sim/results_csv.h"

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "sim/quantity_text.h"
#include "sim/sweep_units.h"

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

std::string WithUnit(const std::string& name, const std::string& unit) {
  return unit.empty() ? name : name + " [" + unit + "]";
}

std::string ColumnName(const Vector& vector, const Results& results) {
  switch (vector.quantity) {
    case Quantity::kScale:
      return WithUnit(vector.name, ScaleUnit(results, true));
    case Quantity::kVoltage:
      return "V(" + vector.name + ")";
    case Quantity::kCurrent:
      return "I(" + vector.name + ")";
  }
  return vector.name;
}

const char* UnitOf(Quantity quantity) { return quantity == Quantity::kCurrent ? "A" : "V"; }

// A column's numbers: the vector's own where they are written as they are, else made.
struct Column {
  std::string header;
  const std::vector<double>* shared = nullptr;
  std::vector<double> made;
  const std::vector<double>& Values() const { return shared ? *shared : made; }
};

// The columns in order, the complex vectors' two each, the outer sweep after the scale.
std::vector<Column> Columns(const Results& results) {
  const bool ac = results.kind == AnalysisKind::kAc;
  std::vector<Column> columns;
  for (const auto& vector : results.vectors) {
    const std::string name = ColumnName(vector, results);
    if (vector.quantity == Quantity::kScale) {
      columns.push_back({Field(name), &vector.real, {}});
      if (results.outer)
        columns.push_back(
            {Field(WithUnit(results.outer->name, SweptUnit(results.outer->name, true))),
             &results.outer->values,
             {}});
    } else if (ac) {
      Column magnitude{Field(name + " [dB]"), nullptr, {}};
      for (std::size_t i = 0; i < vector.real.size(); ++i)
        magnitude.made.push_back(MagnitudeDb(vector, i));
      columns.push_back(std::move(magnitude));
      columns.push_back({Field(name + " [deg]"), nullptr, ContinuousPhase(vector)});
    } else {
      columns.push_back({Field(WithUnit(name, UnitOf(vector.quantity))), &vector.real, {}});
    }
  }
  return columns;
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

std::vector<double> ContinuousPhase(const Vector& vector) {
  std::vector<double> phase;
  phase.reserve(vector.real.size());
  double turns = 0;
  double previous = NAN;
  for (std::size_t i = 0; i < vector.real.size(); ++i) {
    const double wrapped = PhaseDegrees(vector, i);
    if (std::isfinite(previous) && std::isfinite(wrapped)) {
      const double jump = wrapped + turns - previous;
      turns -= 360 * std::round(jump / 360);
    }
    const double value = wrapped + turns;
    phase.push_back(value);
    if (std::isfinite(value)) previous = value;
  }
  return phase;
}

void WriteCsv(const Results& results, std::ostream& out) {
  const std::vector<Column> columns = Columns(results);
  std::size_t rows = 0;
  std::string header;
  for (const Column& column : columns) {
    rows = std::max(rows, column.Values().size());
    if (!header.empty()) header += ',';
    header += column.header;
  }
  out << header << "\r\n";
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += ',';
      const std::vector<double>& values = columns[c].Values();
      if (row < values.size()) line += NumberText(values[row]);
    }
    out << line << "\r\n";
  }
}

}  // namespace tw::sim
