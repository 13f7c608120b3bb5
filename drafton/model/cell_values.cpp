#include "drafton/model/cell_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace drafton {
namespace {

constexpr std::string_view kConnectionsX = "Connections.X";
constexpr std::string_view kConnectionsY = "Connections.Y";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<ConnectionCell> ParseConnectionCell(std::string_view cellName) {
  ConnectionCell cell;
  if (cellName.starts_with(kConnectionsX)) {
    cell.isX = true;
  } else if (cellName.starts_with(kConnectionsY)) {
    cell.isX = false;
  } else {
    return std::nullopt;
  }
  const std::string_view digits = cellName.substr(kConnectionsX.size());
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
  }
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cell.row);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return cell;
}

std::optional<double> ParseCellNumber(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // One sign at most, then a digit or a point: from_chars alone would take "inf" and "nan"
  // and knows no '+'.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  const std::string_view digits = !plus && text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !(IsDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string FormatCellNumber(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) throw std::length_error("number text too long");  // 24 at most
  return std::string(buffer.data(), end);
}

}  // namespace drafton
