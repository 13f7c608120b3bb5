/*
 * Splits a style text once, at construction, into key/value pairs and bare tokens, stored as
 * offsets into the object's own copy of the text. Lookups then compare views made from those
 * offsets, so the text must not change after parsing. The shape name is settled last, because it
 * needs the finished pairs and tokens.
 */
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

Style::Style(std::string_view text) : text_(text) {
  // Places are kept in 32 bits; styles are short in practice, a longer one is read up to this.
  if (text_.size() >= UINT32_MAX) text_.resize(UINT32_MAX - 1);
  const std::size_t size = text_.size();
  // One more than the semicolons is the most pieces there can be, so the pairs never reallocate.
  std::size_t items = 1;
  for (char c : text_) items += c == ';';
  entries_.reserve(items);
  const auto place = [](std::size_t at, std::size_t length) {
    return Range{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)};
  };
  for (std::size_t at = 0; at < size;) {
    std::size_t end = at;
    while (end < size && text_[end] != ';') ++end;
    // Empty pieces, as in "a=1;;b=2", are skipped.
    if (end > at) {
      std::size_t equals = at;
      while (equals < end && text_[equals] != '=') ++equals;
      if (equals == end) {
        // Lowering in place keeps the length, so recorded offsets stay right.
        for (std::size_t k = at; k < end; ++k) {
          char& c = text_[k];
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        tokens_.push_back(place(at, end - at));
      } else {
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c". Spaces are kept.
        entries_.push_back({place(at, equals - at), place(equals + 1, end - equals - 1)});
      }
    }
    at = end + 1;
  }
  // An empty "shape=" still wins over a token and leaves the name empty.
  if (auto shape = Get("shape")) {
    shape_ = Lower(*shape);
  } else if (!tokens_.empty()) {
    shape_ = std::string(View(tokens_.front()));
  }
}

std::optional<std::string_view> Style::Get(std::string_view key) const {
  // A key given twice counts with its last value, as in the editor.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (View(it->first) == key) return View(it->second);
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
  // from_chars does not accept a leading plus.
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, number);
  // The whole value must be a number: "10px" gives the fallback, not 10.
  if (ec != std::errc() || ptr != end) return fallback;
  return number;
}

bool Style::HasToken(std::string_view token) const {
  const std::string lower = Lower(token);
  for (const Range t : tokens_) {
    if (View(t) == lower) return true;
  }
  return false;
}

}  // namespace drafton::drawio
