#include "drafton/native/json_text.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <vector>

#include "drafton/model/drawing.h"

namespace drafton::json {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMembersBeforeSet = 16;

// Offset of the first byte that does not begin a well-formed UTF-8 character (no overlong
// forms, no surrogates, nothing above U+10FFFF), or npos.
std::size_t FirstInvalidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > s.size()) return i;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// "line L, column C" of a byte offset; columns count characters, from 1.
std::string LineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < offset; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// The offset just past the JSON value that starts at the first non-blank byte of `text`,
// which the parser has read as one whole value. Strings and brackets are followed;
// anything else runs up to the next blank, bracket or comma.
std::size_t ValueEnd(std::string_view text) {
  std::size_t i = SkipBlanks(text, 0);
  std::size_t depth = 0;
  do {
    if (i >= text.size()) return i;
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '{' || c == '[') {
      ++depth;
      ++i;
    } else if (c == '}' || c == ']') {
      --depth;
      ++i;
    } else if (depth > 0) {
      ++i;
    } else {
      while (i < text.size() && !IsBlank(text[i]) && text[i] != ',' && text[i] != ']' &&
             text[i] != '}' && text[i] != '\0')
        ++i;
    }
  } while (depth > 0);
  return i;
}

std::string HexByte(unsigned char b) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", b);
  return buffer;
}

// The first byte after the value that is not blank is refused at its place.
[[noreturn]] void FailTrailing(std::string_view text, const std::string& source) {
  const std::size_t at = std::min(SkipBlanks(text, ValueEnd(text)), text.size() - 1);
  throw DrawingError(source + ": " + LineColumn(text, at) +
                     ": unexpected data after the end of the JSON value (byte " +
                     HexByte(static_cast<unsigned char>(text[at])) + ")");
}

// The library's message without its own prefix and position (ours replaces it), and with
// the text it quotes shortened to an excerpt.
std::string Detail(const Value::exception& ex) {
  std::string_view what = ex.what();
  if (what.starts_with("[json.exception.")) {
    const auto close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  if (what.starts_with("parse error")) {
    const auto colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  constexpr std::string_view kLastRead = "last read: '";
  const auto quote = what.find(kLastRead);
  if (quote == std::string_view::npos) return std::string(what);
  const std::size_t start = quote + kLastRead.size();
  auto close = what.rfind("'; ");
  if (close == std::string_view::npos || close < start) close = what.rfind('\'');
  if (close == std::string_view::npos || close < start) close = what.size();
  return std::string(what.substr(0, start)) + Excerpt(what.substr(start, close - start)) +
         std::string(what.substr(close));
}

// Builds the document while keeping the JSON pointer of the place being read, so that a
// repeated key or too deep nesting can be named by its path.
class Builder final : public nlohmann::json_sax<Value> {
 public:
  Builder(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  Value Take() { return std::move(root_); }

  bool null() override { return Put(Value(nullptr)); }
  bool boolean(bool value) override { return Put(Value(value)); }
  bool number_integer(number_integer_t value) override { return Put(Value(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Put(Value(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Put(Value(value)); }
  bool string(string_t& value) override { return Put(Value(std::move(value))); }
  bool binary(binary_t& value) override { return Put(Value(std::move(value))); }

  bool start_object(std::size_t) override { return Open(Value::object()); }
  bool start_array(std::size_t) override { return Open(Value::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& top = frames_.back();
    if (IsRepeated(top, key)) {
      Fail(Path() + "/" + PointerToken(key), "the member \"" + Excerpt(key) + "\" appears twice");
    }
    top.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastToken,
                   const Value::exception& ex) override {
    if (rootDone_) FailTrailing(text_, source_);
    Fail(LineColumn(text_, ErrorOffset(position, lastToken)), Detail(ex));
  }

  bool RootDone() const { return rootDone_; }

 private:
  struct Frame {
    Value* node = nullptr;
    std::string token;  // pointer token from the parent to this node
    std::size_t items = 0;
    std::string key;
    std::unordered_set<std::string> keys;  // of a large object only
  };

  // Most objects have a few members, which a scan checks faster than a set; a set is
  // built once an object grows large (a shape with many cells).
  static bool IsRepeated(Frame& frame, const std::string& key) {
    const auto& members = frame.node->get_ref<const Value::object_t&>();
    if (members.size() < kMembersBeforeSet) {
      for (const auto& member : members) {
        if (member.first == key) return true;
      }
      return false;
    }
    if (frame.keys.empty()) {
      for (const auto& member : members) frame.keys.insert(member.first);
    }
    return !frame.keys.insert(key).second;
  }

  [[noreturn]] void Fail(const std::string& place, const std::string& what) const {
    throw DrawingError(source_ + ": " + place + ": " + what);
  }

  std::string Path() const {
    std::string path;
    for (std::size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i].token;
    return path;
  }

  // The token by which the next value is reached from the current container.
  std::string NextToken() const {
    if (frames_.empty()) return {};
    const Frame& top = frames_.back();
    return top.node->is_array() ? std::to_string(top.items) : PointerToken(top.key);
  }

  Value* Insert(Value value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& top = frames_.back();
    ++top.items;
    if (top.node->is_array()) {
      auto& items = top.node->get_ref<Value::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    // Keys are known to be new, so append without the map's linear search.
    auto& members = top.node->get_ref<Value::object_t&>();
    members.emplace_back(top.key, std::move(value));
    return &members.back().second;
  }

  bool Put(Value value) {
    Insert(std::move(value));
    rootDone_ = rootDone_ || frames_.empty();
    return true;
  }

  bool Open(Value container) {
    std::string token = NextToken();
    if (frames_.size() >= kMaxDepth) {
      Fail(Path() + "/" + token, "nested more than " + std::to_string(kMaxDepth) + " levels deep");
    }
    Value* node = Insert(std::move(container));
    frames_.push_back(Frame{node, std::move(token), 0, {}, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    rootDone_ = frames_.empty();
    return true;
  }

  // `position` counts the characters read, so the last one read is at position - 1. A
  // refused string, number or keyword is better shown where it starts; the library's token
  // text is trusted only when it is exactly the text there (it escapes control characters
  // and may hold more than the token).
  std::size_t ErrorOffset(std::size_t position, std::string_view token) const {
    const std::size_t last = position == 0 ? 0 : position - 1;
    if (token.empty() || token.size() > position || position - token.size() > text_.size()) {
      return last;
    }
    const char first = token.front();
    const bool tokenStart = first == '"' || first == '-' || (first >= '0' && first <= '9') ||
                            first == 't' || first == 'f' || first == 'n';
    const std::size_t start = position - token.size();
    return tokenStart && text_.substr(start, token.size()) == token ? start : last;
  }

  std::string_view text_;
  const std::string& source_;
  Value root_;
  std::vector<Frame> frames_;
  bool rootDone_ = false;
};

}  // namespace

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string PointerToken(std::string_view fullKey) {
  const std::string key = Excerpt(fullKey);
  std::string token;
  token.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

Value Parse(std::string_view text, const std::string& source) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const auto bad = FirstInvalidUtf8(text); bad != std::string_view::npos) {
    throw DrawingError(source + ": " + LineColumn(text, bad) + ": not valid UTF-8 (byte " +
                       HexByte(static_cast<unsigned char>(text[bad])) + ")");
  }
  Builder builder(text, source);
  try {
    Value::sax_parse(text.begin(), text.end(), &builder, Value::input_format_t::json,
                     /*strict=*/true, /*ignore_comments=*/false);
  } catch (const Value::exception& ex) {
    throw DrawingError(source + ": " + Detail(ex));
  }
  // The library stops at a NUL byte as at the end of the text.
  if (SkipBlanks(text, ValueEnd(text)) < text.size()) FailTrailing(text, source);
  return builder.Take();
}

}  // namespace drafton::json
