#include "run/string_table.h"

namespace tw {
namespace {
const std::string kEmpty;
}

StringTable::StringTable() : StringTable(BuiltInStringTable()) {}

StringTable::StringTable(std::span<const StringTableEntry> entries) {
  for (const auto& entry : entries) texts_[entry.id] = std::string(entry.text);
}

const std::string& StringTable::Get(int id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? kEmpty : it->second;
}

std::string TextPart(std::string_view text, std::size_t index) {
  for (; index > 0; --index) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) return {};
    text.remove_prefix(bar + 1);
  }
  return std::string(text.substr(0, text.find('|')));
}

void LoadedTexts::Load(const StringTable& table) {
  texts_[text_id::kErrorTitle] = table.Get(text_id::kErrorTitle);
  for (int id = text_id::kNoDrawing; id <= text_id::kWriteFailed; ++id) texts_[id] = table.Get(id);
  texts_[text_id::kProductTitle] = table.Get(text_id::kProductTitle);
  loaded_ = true;
}

const std::string& LoadedTexts::Get(int id) const {
  if (id < 0 || id > kMaxId) return kEmpty;
  return texts_[static_cast<std::size_t>(id)];
}

}  // namespace tw
