#include "run/string_table.h"

#include "run/shape_kinds.h"

namespace tw {
namespace {
const std::string kEmpty;
}

StringTable::StringTable() : StringTable(BuiltInStringTable()) {}

StringTable::StringTable(std::span<const StringTableEntry> entries) {
  for (const auto& entry : entries) texts_[entry.id] = std::string(entry.text);
  kinds_ = std::make_shared<const ShapeKinds>(*this);
}

const std::string& StringTable::Get(int id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? kEmpty : it->second;
}

}  // namespace tw
