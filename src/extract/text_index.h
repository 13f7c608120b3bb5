#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tw::collect {

// Numbers under texts (exact bytes), in one flat table of 8-byte slots: a lookup is one
// probe in the common case, where a node-based map would chase a pointer per entry. The
// table keeps a part of each text's hash, not the text: callers give the text of a number
// (`textOf(number)`), asked only when the kept hash matches.
class TextIndex {
 public:
  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // The number under `text`, or kAbsent.
  template <typename TextOf>
  std::uint32_t Find(std::string_view text, TextOf textOf) const {
    if (slots_.empty()) return kAbsent;
    const std::uint32_t tag = Tag(Hash(text));
    for (std::size_t i = SlotOf(tag);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.value == kAbsent) return kAbsent;
      if (slot.tag == tag && textOf(slot.value) == text) return slot.value;
    }
  }

  // Starts fetching the slot where `text` would be looked up, so that a later Find of it
  // finds the table in cache.
  void Prefetch(std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[SlotOf(Tag(Hash(text)))]);
  }

  // Files `value` under `text`, which the caller has found absent.
  void Add(std::string_view text, std::uint32_t value) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Place({Tag(Hash(text)), value});
    ++count_;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t value = kAbsent;
  };

  // FNV-1a, inline: the texts are short designations, for which a library call costs more
  // than the hash. The product spreads the bits into the top half, which the table uses.
  static std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h * 0x9E3779B97F4A7C15ull;
  }
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  // The slot of a kept half: its top bits (tables stay below 2^32 slots).
  std::size_t SlotOf(std::uint32_t tag) const { return static_cast<std::size_t>(tag) >> shift_; }

  void Place(Slot entry) {
    std::size_t i = SlotOf(entry.tag);
    while (slots_[i].value != kAbsent) i = (i + 1) & mask_;
    slots_[i] = entry;
  }

  // The table doubles; the entries are placed again by their kept halves.
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    mask_ = slots_.size() - 1;
    shift_ = 32 - std::countr_zero(slots_.size());
    for (const Slot& slot : old) {
      if (slot.value != kAbsent) Place(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 32;
  std::size_t count_ = 0;
};

}  // namespace tw::collect
