#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Hostile draw.io drawings at any size: the cases that once crashed the reader or cost it the
// square of their size (or more), written as the hostile-input probe wrote them.
namespace tw::bench {

struct HostileCase {
  std::string_view name;
  std::size_t small;  // the size the benchmark starts at; it also reads four times as much
  std::string (*make)(std::size_t n);
};

const std::vector<HostileCase>& HostileCases();

}  // namespace tw::bench
