#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Cell names and values as the stand-in reads and writes them.
namespace drafton {

// A connection-point cell, "Connections.X<row>" or "Connections.Y<row>" (rows from 1).
struct ConnectionCell {
  bool isX = true;
  std::size_t row = 0;
};

// Recognises a connection-point cell name; the row is a decimal without leading zeros.
std::optional<ConnectionCell> ParseConnectionCell(std::string_view cellName);

// The number a cell text stands for, read independent of the locale: blanks around it and
// a leading '+' are allowed; hexadecimal, "inf", "nan" and out-of-range values are not.
std::optional<double> ParseCellNumber(std::string_view text);

// The shortest text that reads back as the same number ("0.25", "1e+21"), in "C" form.
std::string FormatCellNumber(double value);

}  // namespace drafton
