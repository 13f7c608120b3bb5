#include "sim/name_hint.h"

#include <algorithm>
#include <limits>

#include "sim/deck.h"
#include "sim/failure_message.h"

namespace tw::sim {
namespace {

constexpr std::size_t kListed = 20;
// Longer names are compared by their first characters only: the distance costs their
// product, and no one mistypes a name that long.
constexpr std::size_t kComparedLength = 64;

std::size_t EditDistance(std::string_view a, std::string_view b) {
  a = a.substr(0, kComparedLength);
  b = b.substr(0, kComparedLength);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "V_V1" is V1's record: the writer puts the element letter and "_" before a designation.
bool IsDesignationOf(const std::string& lowerName, const std::string& lowerAsked) {
  const auto underscore = lowerName.find('_');
  return underscore != std::string::npos && lowerName.substr(underscore + 1) == lowerAsked;
}

}  // namespace

std::string ClosestName(std::string_view asked, const std::vector<std::string>& names) {
  const std::string lowerAsked = LowerCase(asked);
  std::string best;
  std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
  for (const auto& name : names) {
    const std::string lower = LowerCase(name);
    if (IsDesignationOf(lower, lowerAsked)) return name;
    const std::size_t distance = EditDistance(lowerAsked, lower);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  return best;
}

std::string UnknownNameDetail(std::string_view asked, const std::vector<std::string>& names,
                              std::string_view what) {
  std::string detail = Printable(asked, 80);
  if (names.empty()) return detail + "; the circuit has no " + std::string(what) + ".";
  detail += "; the circuit's " + std::string(what) + " are ";
  for (std::size_t i = 0; i < names.size() && i < kListed; ++i)
    detail += (i == 0 ? "" : ", ") + Printable(names[i], 80);
  if (names.size() > kListed) detail += " and " + std::to_string(names.size() - kListed) + " more";
  return detail + ". Did you mean " + Printable(ClosestName(asked, names), 80) + "?";
}

}  // namespace tw::sim
