#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tw::collect {

// Texts (exact bytes) to numbers, in one flat table: a lookup is one probe in the common
// case, where a node-based map would chase a pointer per entry. The texts are views that
// must outlive the index.
class TextIndex {
 public:
  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // The number under `text`, or kAbsent.
  std::uint32_t Find(std::string_view text) const {
    if (slots_.empty()) return kAbsent;
    const std::size_t hash = std::hash<std::string_view>{}(text);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.value == kAbsent) return kAbsent;
      if (slot.hash == hash && slot.text == text) return slot.value;
    }
  }

  // Adds `text` under `value` unless it is present; false when it was.
  bool Add(std::string_view text, std::uint32_t value) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(text);
    std::size_t i = hash & mask_;
    for (; slots_[i].value != kAbsent; i = (i + 1) & mask_)
      if (slots_[i].hash == hash && slots_[i].text == text) return false;
    slots_[i] = {text, hash, value};
    ++count_;
    return true;
  }

 private:
  struct Slot {
    std::string_view text;
    std::size_t hash = 0;
    std::uint32_t value = kAbsent;
  };

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.value == kAbsent) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].value != kAbsent) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace tw::collect
