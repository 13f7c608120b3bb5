/*
 * Keeps texts by id, builds the shape kinds from them, and splits bar-separated ones.
 */
#include "run/string_table.h"

#include "run/shape_kinds.h"

namespace tw {
namespace {
// Get() returns a reference, so the fallback must outlive the call.
const std::string kEmpty;
}

StringTable::StringTable() : StringTable(BuiltInStringTable()) {}

StringTable::StringTable(std::span<const StringTableEntry> entries) {
  for (const auto& entry : entries) texts_[entry.id] = std::string(entry.text);
  // Comes last, because ShapeKinds reads the texts through Get().
  kinds_ = std::make_shared<const ShapeKinds>(*this);
}

const std::string& StringTable::Get(int id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? kEmpty : it->second;
}

// For "a|b|c", index 1 drops "a|" and returns "b".
std::string TextPart(std::string_view text, std::size_t index) {
  for (; index > 0; --index) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) return {};
    text.remove_prefix(bar + 1);
  }
  return std::string(text.substr(0, text.find('|')));
}

}  // namespace tw
