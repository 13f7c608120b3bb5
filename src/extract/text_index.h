#pragma once

#include <cstdint>
#include <string_view>

#include "base/hash.h"
#include "base/hash_index.h"

namespace tw::collect {

// Numbers under texts (exact bytes). The table keeps only a part of each text's hash:
// callers give the text of a number (`textOf(number)`), asked only when that part matches.
class TextIndex {
 public:
  static constexpr std::uint32_t kAbsent = HashIndex::kNone;

  // The number under `text`, or kAbsent.
  template <typename TextOf>
  std::uint32_t Find(std::string_view text, TextOf textOf) const {
    return table_.Find(TextHash(text), [&](std::uint32_t value) { return textOf(value) == text; });
  }

  // Starts fetching the slot where `text` would be looked up, so that a later Find of it
  // finds the table in cache.
  void Prefetch(std::string_view text) const { table_.Prefetch(TextHash(text)); }

  // Files `value` under `text`, which the caller has found absent.
  void Add(std::string_view text, std::uint32_t value) { table_.Add(TextHash(text), value); }

 private:
  HashIndex table_;
};

}  // namespace tw::collect
