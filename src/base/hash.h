#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The hashes of the project's tables, one family: texts are read eight bytes at a time,
// each word folded into the hash with one product, and the result mixed so that its top
// bits, which HashIndex places by, depend on every byte. Inline: the texts are short
// names and designations, for which a call costs more than the hash.
namespace tw::hash {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Up to eight bytes of `text` from `at`, the first in the lowest byte, the rest zero.
inline std::uint64_t Word(std::string_view text, std::size_t at) {
  static_assert(std::endian::native == std::endian::little, "words are read little-endian");
  const char* from = text.data() + at;
  const std::size_t left = text.size() - at;
  std::uint64_t word = 0;
  if (left >= 8) {
    std::memcpy(&word, from, 8);
    return word;
  }
  if (left == 0) return 0;
  // The tail as loads that end at the text's end, shifted into place: a byte loop, or a
  // short copy through memory, would stall the hashing that waits for it.
  if (text.size() >= 8) {
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    return word >> (8 * (8 - left));
  }
  if (left >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, from, 4);
    std::memcpy(&high, from + left - 4, 4);
    return low | (std::uint64_t{high} << (8 * (left - 4)));
  }
  word = static_cast<unsigned char>(from[0]);
  word |= std::uint64_t{static_cast<unsigned char>(from[left / 2])} << (8 * (left / 2));
  word |= std::uint64_t{static_cast<unsigned char>(from[left - 1])} << (8 * (left - 1));
  return word;
}

// The word with its ASCII capitals made small, eight bytes at once; other bytes unchanged.
inline std::uint64_t LowerWord(std::uint64_t word) {
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
  const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t capital = atLeastA & ~pastZ & ~word & kHighBits;
  return word | (capital >> 2);
}

// Spreads the bits of a number over all of its bits, the top ones above all.
inline std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// The hash of `text`, its ASCII letter case ignored when `kLower`; `each(at, word)` is
// shown every word read, for callers that keep what the words tell.
template <bool kLower, typename Each>
std::uint64_t Words(std::string_view text, Each&& each) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  for (std::size_t at = 0; at < text.size(); at += 8) {
    const std::uint64_t word = Word(text, at);
    each(at, word);
    h = (h ^ (kLower ? LowerWord(word) : word)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
  }
  return Mix(h);
}

// Equal but for the letter case of ASCII.
inline bool EqualLowered(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); at += 8) {
    if (LowerWord(Word(a, at)) != LowerWord(Word(b, at))) return false;
  }
  return true;
}

}  // namespace tw::hash

namespace tw {

// The hash of a text's bytes, exactly.
inline std::uint64_t TextHash(std::string_view text) {
  return hash::Words<false>(text, [](std::size_t, std::uint64_t) {});
}

}  // namespace tw
