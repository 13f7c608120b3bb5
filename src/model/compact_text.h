#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace tw {

// A text in one pointer, for record fields that are mostly empty or seldom read: an empty
// text costs its 8 bytes and nothing else, any other text one block of its length and
// bytes (a std::string costs 32 bytes even when empty).
class CompactText {
 public:
  CompactText() = default;
  CompactText(std::string_view text) : block_(Make(text)) {}  // NOLINT: a text like any other
  CompactText(const std::string& text) : CompactText(std::string_view(text)) {}  // NOLINT
  CompactText(const char* text) : CompactText(std::string_view(text)) {}         // NOLINT
  CompactText(const CompactText& other) : CompactText(other.View()) {}
  CompactText(CompactText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ~CompactText() { delete[] block_; }

  CompactText& operator=(const CompactText& other) { return Assign(other.View()); }
  CompactText& operator=(CompactText&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  CompactText& operator=(std::string_view text) { return Assign(text); }
  CompactText& operator=(const std::string& text) { return Assign(text); }
  CompactText& operator=(const char* text) { return Assign(text); }

  std::string_view View() const {
    if (block_ == nullptr) return {};
    std::uint32_t size = 0;
    std::memcpy(&size, block_, sizeof size);
    return {block_ + sizeof size, size};
  }
  operator std::string_view() const { return View(); }  // NOLINT: read as a text
  std::string Str() const { return std::string(View()); }
  bool empty() const { return block_ == nullptr; }
  std::size_t size() const { return View().size(); }

  template <typename Other>
  requires std::convertible_to<const Other&, std::string_view>
  friend bool operator==(const CompactText& a, const Other& b) {
    return a.View() == std::string_view(b);
  }

 private:
  // The length in four bytes (texts of records are far below 4 GiB), then the bytes.
  static char* Make(std::string_view text);
  CompactText& Assign(std::string_view text) {
    char* made = Make(text);
    delete[] block_;
    block_ = made;
    return *this;
  }

  char* block_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const CompactText& text);

}  // namespace tw
