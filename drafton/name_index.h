#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drafton {

// Shape and page names by their folded form (letter case ignored, as tw::FoldKey folds),
// each folded and hashed once. Holds views: the named texts must outlive the index. ASCII
// names, nearly all of them, are compared without building their folded form.
class NameIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  void Reserve(std::size_t count);
  // Adds `name` with `value`; when an equal name is already there, changes nothing and
  // returns that name's value.
  std::optional<std::uint32_t> Insert(std::string_view name, std::uint32_t value);
  // The value of the name equal to `name`, or kNone.
  std::uint32_t Find(std::string_view name) const;
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view name;
    std::uint32_t value = kNone;  // kNone: empty slot
  };
  struct Key {
    std::uint64_t hash;
    bool ascii;
    std::string folded;  // only for names that are not ASCII
  };

  static Key KeyOf(std::string_view name);
  static bool Same(const Key& key, std::string_view query, std::string_view stored);
  std::size_t SlotOf(const Key& key, std::string_view name) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace drafton
