#include "drafton/viewer/model/selection_gestures.h"

#include <algorithm>
#include <unordered_set>

namespace drafton::viewer {

ShapeIds AfterClick(const ShapeIds& selected, std::optional<std::uint32_t> hit, bool toggle) {
  if (!toggle) return hit ? ShapeIds{*hit} : ShapeIds{};
  if (!hit) return selected;
  ShapeIds result = selected;
  const auto it = std::find(result.begin(), result.end(), *hit);
  if (it == result.end()) {
    result.push_back(*hit);
  } else {
    result.erase(it);
  }
  return result;
}

ShapeIds AfterBand(const ShapeIds& selected, const ShapeIds& enclosed, bool add) {
  if (!add) return enclosed;
  ShapeIds result = selected;
  std::unordered_set<std::uint32_t> present(selected.begin(), selected.end());
  for (std::uint32_t id : enclosed) {
    if (present.insert(id).second) result.push_back(id);
  }
  return result;
}

}  // namespace drafton::viewer
