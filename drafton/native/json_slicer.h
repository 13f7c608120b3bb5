#pragma once

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "drafton/native/fast_reader.h"
#include "drafton/native/system_block.h"

// The fast reader's way through a native drawing's text: the levels around the large arrays
// read by hand, the arrays handed to simdjson a slice at a time. Only the fast reader uses
// it; it is a header so that its small steps stay inlined into the reader's loops.
namespace drafton::fast_json {

namespace od = simdjson::ondemand;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Thrown at the first thing the fast path does not take; the strict reader then runs.
struct GiveUp {};

[[noreturn]] inline void Refuse() { throw GiveUp{}; }

// The large arrays (a page's shapes and connects, the selection) are parsed a slice of
// elements at a time, each slice as its own small document with one reused parser, so that
// simdjson's index and strings never hold more than a slice of the text. The levels around
// them are few and small and are read here by hand; every value below them still passes
// through simdjson, which checks it as before.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

#if defined(__SSE2__)
// 64 bytes of text, and a bit for each that equals a given byte.
class Block {
 public:
  explicit Block(const char* at) {
    for (int i = 0; i < 4; ++i) {
      parts_[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    }
  }
  std::uint64_t Equal(char c) const {
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const auto part =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(parts_[i], wanted)));
      bits |= static_cast<std::uint64_t>(part) << (16 * i);
    }
    return bits;
  }
  // The brackets, '[' and '{' or ']' and '}': each pair differs only in the bit 0x20, which
  // no other byte sets to give them.
  std::uint64_t Brackets() const {
    const __m128i bit = _mm_set1_epi8(0x20);
    const __m128i opening = _mm_set1_epi8('{');
    const __m128i closing = _mm_set1_epi8('}');
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i folded = _mm_or_si128(parts_[i], bit);
      const __m128i either =
          _mm_or_si128(_mm_cmpeq_epi8(folded, opening), _mm_cmpeq_epi8(folded, closing));
      const auto part = static_cast<std::uint32_t>(_mm_movemask_epi8(either));
      bits |= static_cast<std::uint64_t>(part) << (16 * i);
    }
    return bits;
  }

 private:
  __m128i parts_[4];
};

// The bytes an odd run of backslashes stands before; `carry` says whether the block before
// ended in one, and is set for the next block.
inline std::uint64_t EscapedBy(std::uint64_t backslash, std::uint64_t& carry) {
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  constexpr std::uint64_t kOdd = ~kEven;
  const std::uint64_t starts = backslash & ~(backslash << 1);
  const std::uint64_t evenStartMask = kEven ^ carry;
  const std::uint64_t evenStarts = starts & evenStartMask;
  const std::uint64_t oddStarts = starts & ~evenStartMask;
  const std::uint64_t evenCarries = backslash + evenStarts;
  std::uint64_t oddCarries = backslash + oddStarts;
  const bool endsOdd = oddCarries < backslash;
  oddCarries |= carry;
  carry = endsOdd ? 1 : 0;
  const std::uint64_t evenCarryEnds = evenCarries & ~backslash;
  const std::uint64_t oddCarryEnds = oddCarries & ~backslash;
  return (evenCarryEnds & kOdd) | (oddCarryEnds & kEven);
}

// Bit i is the parity of the bits 0..i: set from an opening quote up to its closing quote.
inline std::uint64_t PrefixXor(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}
#endif

// The text is held whole, or read in pieces through a window that is refilled as it is
// used: the reading below asks for bytes by their offset from the current place (`Has`), so
// that a refill, which moves what is kept to the window's start, never leaves a stale
// pointer. Nothing read out of the window outlives the next refill: elements and values are
// copied for simdjson, and keys into strings of their own.
class Slicer {
 public:
  Slicer(std::string_view text, std::size_t sliceBytes)
      : at_(text.data()),
        end_(text.data() + text.size()),
        origin_(text.data()),
        sliceBytes_(sliceBytes),
        sizeHint_(text.size()) {}

  Slicer(TextPieces& pieces, std::uint64_t sizeHint, std::size_t sliceBytes,
         std::size_t windowBytes)
      : pieces_(&pieces),
        window_(std::max<std::size_t>(windowBytes, 64)),
        sliceBytes_(sliceBytes),
        sizeHint_(sizeHint) {
    at_ = end_ = origin_ = window_.data();
  }

  std::uint64_t SizeHint() const { return sizeHint_; }
  // The bytes expected after the current place.
  std::uint64_t Left() const {
    const std::uint64_t offset = base_ + static_cast<std::uint64_t>(at_ - origin_);
    return sizeHint_ > offset ? sizeHint_ - offset : 0;
  }

  void SkipByteOrderMark() {
    if (Has(kByteOrderMark.size()) &&
        std::string_view(at_, kByteOrderMark.size()) == kByteOrderMark) {
      at_ += kByteOrderMark.size();
    }
  }

  char Peek() {
    for (;;) {
      while (at_ < end_ && IsBlank(*at_)) ++at_;
      if (at_ < end_) return *at_;
      if (!Has(1)) return '\0';
    }
  }
  void Expect(char c) {
    if (Peek() != c) Refuse();
    ++at_;
  }
  bool AtEnd() { return Peek() == '\0' && at_ == end_; }

  // Calls `member(key)` for each member of the object that starts here; `member` reads its
  // value. Known keys hold no escapes, so a key with one is passed on raw and refused.
  template <class Member>
  void Object(Member member) {
    Expect('{');
    if (Peek() == '}') {
      ++at_;
      return;
    }
    for (;;) {
      Expect('"');
      const std::size_t close = StringEnd(0);
      const std::string key(at_, close);
      at_ += close + 1;
      Expect(':');
      member(std::string_view(key));
      const char next = Peek();
      ++at_;
      if (next == '}') return;
      if (next != ',') Refuse();
    }
  }

  // Calls `item()` at each element of the array that starts here (pages: few and read by hand).
  template <class Item>
  void Array(Item item) {
    Expect('[');
    if (Peek() == ']') {
      ++at_;
      return;
    }
    for (;;) {
      item();
      const char next = Peek();
      ++at_;
      if (next == ']') return;
      if (next != ',') Refuse();
    }
  }

  // Calls `slice(array)` with the elements of the array that starts here, some
  // `sliceBytes` of them at a time, cut only between elements.
  template <class Slice>
  void Slices(Slice slice) {
    Expect('[');
    bool first = true;
    for (;;) {
      const std::size_t stop = ElementsEnd();
      const bool closed = at_[stop] != ',';
      if (closed && at_[stop] != ']') Refuse();
      const std::string_view body(at_, stop);
      // Only an array with no elements has a blank slice: "[1,]" and "[,1]" are faults.
      if (!(first && closed) &&
          std::all_of(body.begin(), body.end(), [](char c) { return IsBlank(c); })) {
        Refuse();
      }
      first = false;
      od::array items = Parse(body);
      at_ += stop + 1;
      slice(items);
      if (closed) return;
    }
  }

  // One value (a name, the version) parsed on its own.
  od::value Value() {
    Peek();
    std::size_t stop = 0;
    if (at_ < end_ && *at_ == '"') {
      stop = StringEnd(1) + 1;
    } else {
      while (Has(stop + 1) && !IsBlank(at_[stop]) && at_[stop] != ',' && at_[stop] != '}' &&
             at_[stop] != ']') {
        ++stop;
      }
    }
    od::array items = Parse({at_, stop});
    at_ += stop;
    auto item = items.begin();
    if (item == items.end()) Refuse();
    od::value value = *item;
    return value;
  }

 private:
  // True when `count` bytes from the current place on are held; reads more as needed.
  bool Has(std::size_t count) {
    return static_cast<std::size_t>(end_ - at_) >= count || Fill(count);
  }

  // Keeps the bytes from the current place on, at the window's start (a larger window when
  // `count` do not fit), and reads behind them until `count` are held or the text ends.
  bool Fill(std::size_t count) {
    if (pieces_ == nullptr || ended_) return false;
    const auto kept = static_cast<std::size_t>(end_ - at_);
    base_ += static_cast<std::uint64_t>(at_ - origin_);
    if (count > window_.size()) {
      SystemBlock larger(std::max(count, 2 * window_.size()));
      std::memcpy(larger.data(), at_, kept);
      window_ = std::move(larger);
    } else if (kept > 0) {
      std::memmove(window_.data(), at_, kept);
    }
    at_ = origin_ = window_.data();
    std::size_t held = kept;
    while (held < count) {
      const std::size_t got = pieces_->Read(window_.data() + held, window_.size() - held);
      if (got == 0 || got > window_.size() - held) {
        ended_ = true;
        break;
      }
      held += got;
    }
    end_ = at_ + held;
    return held >= count;
  }

  // The offset of the closing quote of the string whose content starts `from` bytes on; a
  // quote is escaped when an odd run of backslashes stands before it, as JSON has it.
  std::size_t StringEnd(std::size_t from) {
    std::size_t search = from;
    for (;;) {
      const auto held = static_cast<std::size_t>(end_ - at_);
      const void* found = search < held ? std::memchr(at_ + search, '"', held - search) : nullptr;
      if (found == nullptr) {
        if (!Has(held + 1)) Refuse();
        search = held;
        continue;
      }
      const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - at_);
      std::size_t backslashes = 0;
      for (std::size_t q = quote; q > from && at_[q - 1] == '\\'; --q) ++backslashes;
      if (backslashes % 2 == 0) return quote;
      search = quote + 1;
    }
  }

  // Where the run of elements starting here ends, as an offset: the first comma between
  // elements at least sliceBytes_ on, or the close of the array. Strings and nesting are
  // skipped.
  std::size_t ElementsEnd() {
    const std::size_t cut = sliceBytes_;
    std::size_t depth = 0;
    std::size_t p = 0;
#if defined(__SSE2__)
    // 64 bytes at a time, as simdjson finds its structure: the quotes no odd run of
    // backslashes escapes bound the strings; brackets and commas outside them count.
    std::uint64_t oddCarry = 0;  // the block before ended in an odd run of backslashes
    std::uint64_t inString = 0;  // all ones when the block before ended inside a string
    for (; Has(p + 64); p += 64) {
      const Block block(at_ + p);
      const std::uint64_t backslash = block.Equal('\\');
      const std::uint64_t quote = block.Equal('"') & ~EscapedBy(backslash, oddCarry);
      const std::uint64_t strings = PrefixXor(quote) ^ inString;
      inString = static_cast<std::uint64_t>(static_cast<std::int64_t>(strings) >> 63);
      const std::uint64_t nesting = block.Brackets();
      const std::uint64_t commas = p + 64 > cut ? block.Equal(',') : 0;
      for (std::uint64_t marks = (nesting | commas) & ~strings; marks != 0; marks &= marks - 1) {
        const std::size_t at = p + static_cast<std::size_t>(std::countr_zero(marks));
        switch (at_[at]) {
          case '[':
          case '{':
            ++depth;
            break;
          case ',':
            if (depth == 0 && at >= cut) return at;
            break;
          default:
            if (depth == 0) return at;
            --depth;
            break;
        }
      }
    }
    // The rest byte by byte, from where the blocks left off.
    if (inString != 0) {
      bool escaped = oddCarry != 0;
      for (; Has(p + 1) && (escaped || at_[p] != '"'); ++p) escaped = !escaped && at_[p] == '\\';
      if (!Has(p + 1)) Refuse();
      ++p;
    } else if (oddCarry != 0) {
      Refuse();  // a backslash outside a string
    }
#endif
    for (; Has(p + 1); ++p) {
      switch (at_[p]) {
        case '"':
          // A backslash takes the byte after it, whatever it is.
          for (++p; Has(p + 1) && at_[p] != '"'; ++p) p += at_[p] == '\\';
          if (!Has(p + 1)) Refuse();
          break;
        case '[':
        case '{':
          ++depth;
          break;
        case ']':
        case '}':
          if (depth == 0) return p;
          --depth;
          break;
        case ',':
          if (depth == 0 && p >= cut) return p;
          break;
        default:
          break;
      }
    }
    Refuse();
  }

  // The elements in `body` as an array of their own, in the reused buffer and parser.
  od::array Parse(std::string_view body) {
    buffer_.resize(body.size() + 2 + simdjson::SIMDJSON_PADDING);
    buffer_[0] = '[';
    std::memcpy(buffer_.data() + 1, body.data(), body.size());
    buffer_[body.size() + 1] = ']';
    document_ = parser_.iterate(buffer_.data(), body.size() + 2, buffer_.size());
    return document_.get_array();
  }

  TextPieces* pieces_ = nullptr;  // none when the text is held whole
  SystemBlock window_;
  bool ended_ = false;  // the pieces have given their last byte
  const char* at_;
  const char* end_;
  const char* origin_;      // the start of the text or of the window
  std::uint64_t base_ = 0;  // the text's offset at origin_
  std::size_t sliceBytes_;
  std::uint64_t sizeHint_;
  std::vector<char> buffer_;
  od::parser parser_;
  od::document document_;
};

}  // namespace drafton::fast_json
