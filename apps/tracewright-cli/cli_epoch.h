#pragma once

#include <optional>
#include <string>

namespace tw::cli {

// The moment SOURCE_DATE_EPOCH fixes, or the text of the usage error that refuses it.
struct EpochSetting {
  std::optional<long long> seconds;
  std::string problem;
};
EpochSetting ReadSourceDateEpoch(const std::string& value);

}  // namespace tw::cli
