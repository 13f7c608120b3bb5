/*
 * Makes the one heap block that a CompactText owns and frees, and prints a text through its view.
 */
#include "model/compact_text.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace tw {

char* CompactText::Make(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > UINT32_MAX) throw std::length_error("a text of a record exceeds 4 GiB");
  const auto size = static_cast<std::uint32_t>(text.size());
  // No terminator is stored, so "R1" takes 4 + 2 = 6 bytes.
  char* block = new char[sizeof size + text.size()];
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text.data(), text.size());
  return block;
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.View(); }

}  // namespace tw
