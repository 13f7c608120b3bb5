#include "drafton/drawio/style.h"

#include <charconv>
#include <cstdlib>

namespace drafton::drawio {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Style::Style(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      tokens_.push_back(Lower(item));
    } else {
      entries_.emplace_back(std::string(item.substr(0, equals)),
                            std::string(item.substr(equals + 1)));
    }
  }
  if (auto shape = Get("shape")) {
    shape_ = Lower(*shape);
  } else if (!tokens_.empty()) {
    shape_ = tokens_.front();
  }
}

std::optional<std::string_view> Style::Get(std::string_view key) const {
  // A key given twice counts with its last value, as in the editor.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->first == key) return std::string_view(it->second);
  }
  return std::nullopt;
}

std::string_view Style::GetOr(std::string_view key, std::string_view fallback) const {
  const auto value = Get(key);
  return value ? *value : fallback;
}

double Style::Number(std::string_view key, double fallback) const {
  const auto value = Get(key);
  if (!value || value->empty()) return fallback;
  double number = 0;
  const char* begin = value->data();
  const char* end = begin + value->size();
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, number);
  if (ec != std::errc() || ptr != end) return fallback;
  return number;
}

bool Style::HasToken(std::string_view token) const {
  const std::string lower = Lower(token);
  for (const auto& t : tokens_) {
    if (t == lower) return true;
  }
  return false;
}

}  // namespace drafton::drawio
