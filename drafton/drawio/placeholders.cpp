#include "drafton/drawio/placeholders.h"

#include <algorithm>
#include <unordered_map>

namespace drafton::drawio {
namespace {

// A property's place among them, by name; a name given twice has each of its places.
class PropIndex {
 public:
  explicit PropIndex(const std::vector<std::pair<std::string, std::string>>& props) {
    for (std::size_t k = 0; k < props.size(); ++k) places_[props[k].first].push_back(k);
  }
  // The first property named `name` at or after `from`, or props.size() when none.
  std::size_t Find(std::string_view name, std::size_t from, std::size_t none) const {
    const auto it = places_.find(name);
    if (it == places_.end()) return none;
    const auto place = std::lower_bound(it->second.begin(), it->second.end(), from);
    return place == it->second.end() ? none : *place;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  std::unordered_map<std::string, std::vector<std::size_t>, Hash, std::equal_to<>> places_;
};

// A text being copied: where it is, and the first property that may still fill it.
struct Frame {
  std::string_view text;
  std::size_t at = 0, from = 0;
};

}  // namespace

FilledText FillPlaceholders(std::string_view label,
                            const std::vector<std::pair<std::string, std::string>>& props,
                            std::size_t& budget) {
  const PropIndex index(props);
  FilledText out;
  out.text.reserve(label.size());
  const std::size_t limit = label.size() + budget;
  std::vector<Frame> stack{{label, 0, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::size_t mark = frame.text.find('%', frame.at);
    const std::size_t close =
        mark == std::string_view::npos ? std::string_view::npos : frame.text.find('%', mark + 1);
    const std::size_t plain = close == std::string_view::npos ? frame.text.size() : mark;
    if (out.text.size() + (plain - frame.at) > limit) {
      out.fault = "its placeholders make a text more than " + std::to_string(budget) +
                  " bytes longer than the label";
      return out;
    }
    out.text.append(frame.text.substr(frame.at, plain - frame.at));
    if (close == std::string_view::npos) {
      stack.pop_back();
      continue;
    }
    const std::string_view name = frame.text.substr(mark + 1, close - mark - 1);
    const std::size_t prop = index.Find(name, frame.from, props.size());
    if (prop == props.size()) {
      // Not a marker: the '%' stays and the next one may open one.
      out.text += '%';
      frame.at = mark + 1;
      continue;
    }
    frame.at = close + 1;
    if (stack.size() > kMaxPlaceholderDepth) {
      out.fault = "its placeholders name each other more than " +
                  std::to_string(kMaxPlaceholderDepth) + " levels deep";
      return out;
    }
    stack.push_back({props[prop].second, 0, prop + 1});
  }
  budget -= std::min(budget, out.text.size() > label.size() ? out.text.size() - label.size() : 0);
  return out;
}

}  // namespace drafton::drawio
