#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cell's style: "k=v;k=v;" with bare tokens naming base styles ("ellipse", "text").
namespace drafton::drawio {

class Style {
 public:
  Style() = default;
  explicit Style(std::string_view text);

  // The value of a key (keys compare exactly, as the editor does); nothing when absent.
  std::optional<std::string_view> Get(std::string_view key) const;
  std::string_view GetOr(std::string_view key, std::string_view fallback) const;
  double Number(std::string_view key, double fallback) const;
  bool Flag(std::string_view key) const { return Number(key, 0) != 0; }
  // A bare token such as "ellipse", letter case ignored.
  bool HasToken(std::string_view token) const;
  // The shape name in lower case: the "shape" key, else the first bare token.
  const std::string& ShapeName() const { return shape_; }

 private:
  // Places in text_, so that a style costs one copy of its text, however many keys it has.
  struct Range {
    std::uint32_t at = 0, size = 0;
  };
  std::string_view View(Range r) const { return std::string_view(text_).substr(r.at, r.size); }

  std::string text_;  // bare tokens in lower case
  std::vector<std::pair<Range, Range>> entries_;
  std::vector<Range> tokens_;
  std::string shape_;
};

std::string Lower(std::string_view text);

}  // namespace drafton::drawio
