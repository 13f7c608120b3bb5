#include "drafton/drawio/xml_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <exception>
#include <pugixml.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drafton/drawio/cells.h"
#include "drafton/model/drawing.h"

namespace drafton::drawio::detail {
namespace {

// Reads the plain form of a drawing the editor writes: elements with attributes and blanks
// between them, an optional XML declaration in front. Anything else (comments, text,
// CDATA, a doctype, a byte order mark, a compressed page, odd spacing in a tag) stops it,
// and the caller reads the file through the XML tree instead. Every document it accepts is
// well-formed, and it reads the same elements and values the tree would.
class Scanner {
 public:
  Scanner(std::string_view text, const std::string& source, const tw::StringTable& texts)
      : text_(text), source_(source), texts_(texts) {}

  std::optional<ScannedPages> Run() {
    if (text_.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    SkipBlanks();
    if (text_.substr(at_).starts_with("<?xml") && at_ + 5 < text_.size() && Blank(text_[at_ + 5])) {
      const std::size_t end = text_.find("?>", at_);
      if (end == std::string_view::npos) return std::nullopt;
      at_ = end + 2;
      SkipBlanks();
    }
    const std::string_view root = PeekName();
    if (root == "mxGraphModel") {
      if (!Model("Page-1")) return std::nullopt;
    } else if (root == "mxfile") {
      if (!File()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    SkipBlanks();
    if (at_ != text_.size() || pages_.cells.empty()) return std::nullopt;
    // The whole text is well-formed: faults of cells now count, page by page.
    for (std::size_t i = 0; i < pages_.cells.size(); ++i) {
      if (faults_[i]) std::rethrow_exception(faults_[i]);
      pages_.cells[i]->Link();
    }
    return std::move(pages_);
  }

 private:
  static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // What a byte of a value may be besides plain text, so that a value is scanned with one
  // look-up a byte.
  enum ValueByte : std::uint8_t { kPlain = 0, kEnds = 1, kDecoded = 2, kQuote = 4 };
  static constexpr std::array<std::uint8_t, 256> kValueBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    bytes['<'] = bytes['\0'] = kEnds;
    bytes['&'] = bytes['\r'] = bytes['\n'] = bytes['\t'] = kDecoded;
    bytes['"'] = bytes['\''] = kQuote;
    return bytes;
  }();
  // The bytes a name may start with (1) or hold after that (2, and those of 1).
  static constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
      const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
      const bool inner = (c >= '0' && c <= '9') || c == '-' || c == '.';
      bytes[static_cast<std::size_t>(c)] = start ? 3 : inner ? 2 : 0;
    }
    return bytes;
  }();
  // The first byte at or after `at` that is not plain value text (or `size`, or a place
  // shortly before it), sixteen bytes at a time: most values are long runs of plain text.
  static std::size_t PlainUntil(const char* text, std::size_t size, std::size_t at) {
#if defined(__SSE2__)
    const __m128i specials[] = {_mm_set1_epi8('<'),  _mm_set1_epi8('\0'), _mm_set1_epi8('&'),
                                _mm_set1_epi8('\r'), _mm_set1_epi8('\n'), _mm_set1_epi8('\t'),
                                _mm_set1_epi8('"'),  _mm_set1_epi8('\'')};
    while (at + 16 <= size) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      __m128i hits = _mm_cmpeq_epi8(bytes, specials[0]);
      for (std::size_t k = 1; k < std::size(specials); ++k)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, specials[k]));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
      at += 16;
    }
#else
    (void)text;
    (void)size;
#endif
    return at;
  }
  static bool NameStart(char c) { return kNameBytes[static_cast<unsigned char>(c)] & 1; }
  static bool NameChar(char c) { return kNameBytes[static_cast<unsigned char>(c)] != 0; }
  void SkipBlanks() {
    std::size_t at = at_;
    while (at < text_.size() && Blank(text_[at])) ++at;
    at_ = at;
  }
  bool AtClose() const {
    return at_ + 1 < text_.size() && text_[at_] == '<' && text_[at_ + 1] == '/';
  }
  // The name of the element starting here, or nothing.
  std::string_view PeekName() const {
    if (at_ >= text_.size() || text_[at_] != '<') return {};
    std::size_t end = at_ + 1;
    if (end >= text_.size() || !NameStart(text_[end])) return {};
    while (end < text_.size() && NameChar(text_[end])) ++end;
    return text_.substr(at_ + 1, end - at_ - 1);
  }

  // A value as the tree decodes it (references, line ends and blanks), by parsing the same
  // attribute alone.
  std::optional<std::string> Decode(std::string_view raw, char quote) {
    std::string element = "<a v=";
    element += quote;
    element += raw;
    element += quote;
    element += "/>";
    if (!decoder_.load_buffer(element.data(), element.size(), pugi::parse_default,
                              pugi::encoding_utf8))
      return std::nullopt;
    return std::string(decoder_.first_child().attribute("v").value());
  }

  // A start tag here into `tree`; `empty` when it closes itself. Decoded values are kept
  // by `keep`, or by the scanner when nothing keeps them beyond the tag.
  bool StartTag(CellTree& tree, PageCells* keep, std::size_t& element, bool& empty) {
    const std::string_view name = PeekName();
    if (name.empty()) return false;
    at_ += 1 + name.size();
    element = tree.Open(name);
    while (true) {
      if (at_ >= text_.size()) return false;
      char c = text_[at_];
      if (c == '>') {
        ++at_;
        empty = false;
        return true;
      }
      if (c == '/') {
        if (at_ + 1 >= text_.size() || text_[at_ + 1] != '>') return false;
        at_ += 2;
        empty = true;
        return true;
      }
      if (!Blank(c)) return false;
      SkipBlanks();
      if (at_ >= text_.size()) return false;
      c = text_[at_];
      if (c == '>' || c == '/') continue;
      if (!NameStart(c)) return false;
      const std::size_t nameAt = at_;
      std::size_t nameEnd = at_;
      while (nameEnd < text_.size() && NameChar(text_[nameEnd])) ++nameEnd;
      at_ = nameEnd;
      const std::string_view attribute = text_.substr(nameAt, at_ - nameAt);
      if (at_ + 1 >= text_.size() || text_[at_] != '=') return false;
      const char quote = text_[at_ + 1];
      if (quote != '"' && quote != '\'') return false;
      at_ += 2;
      const std::size_t valueAt = at_;
      bool decode = false;
      // Locals, so that the position stays in a register through a long value.
      const char* const text = text_.data();
      const std::size_t size = text_.size();
      std::size_t at = at_;
      for (;; ++at) {
        at = PlainUntil(text, size, at);
        if (at >= size) return false;
        const char v = text[at];
        const std::uint8_t kind = kValueBytes[static_cast<unsigned char>(v)];
        if (kind == kPlain) continue;
        if (v == quote) break;
        if (kind == kEnds) return false;
        decode |= kind == kDecoded;
      }
      at_ = at;
      std::string_view value = text_.substr(valueAt, at_ - valueAt);
      ++at_;
      if (decode) {
        std::optional<std::string> decoded = Decode(value, quote);
        if (!decoded) return false;
        value =
            keep ? keep->KeepCopy(std::move(*decoded)) : kept_.emplace_back(std::move(*decoded));
      }
      tree.Add(attribute, value);
    }
  }

  bool EndTag(std::string_view name) {
    if (!AtClose()) return false;
    at_ += 2;
    if (!text_.substr(at_).starts_with(name)) return false;
    at_ += name.size();
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != '>') return false;
    ++at_;
    return true;
  }

  // An element and all it holds; blanks between elements, nothing else.
  bool Element(CellTree& tree, PageCells* keep, int depth) {
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tree, keep, element, empty)) return false;
    if (!empty) {
      while (true) {
        SkipBlanks();
        if (AtClose()) {
          if (!EndTag(tree.Name(element))) return false;
          break;
        }
        if (depth >= kMaxDepth || PeekName().empty()) return false;
        if (!Element(tree, keep, depth + 1)) return false;
      }
    }
    tree.Close(element);
    return true;
  }

  bool File() {
    CellTree tag;
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tag, nullptr, element, empty) || empty) return false;
    while (true) {
      SkipBlanks();
      if (AtClose()) return EndTag("mxfile");
      if (PeekName() != "diagram") return false;
      tag.Clear();
      if (!StartTag(tag, nullptr, element, empty) || empty) return false;
      std::string name(tag.First(element, "name"));
      if (name.empty()) name = "Page-" + std::to_string(pages_.cells.size() + 1);
      SkipBlanks();
      if (PeekName() != "mxGraphModel" || !Model(name)) return false;
      SkipBlanks();
      if (!EndTag("diagram")) return false;
    }
  }

  // A <mxGraphModel> with its <root>, read into a page named from `rawName`.
  bool Model(const std::string& rawName) {
    CellTree tag;
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tag, nullptr, element, empty) || empty) return false;
    SkipBlanks();
    tag.Clear();
    if (PeekName() != "root" || !StartTag(tag, nullptr, element, empty)) return false;
    const std::string name = pages_.names.Add(rawName);
    PageCells* cells =
        pages_.cells
            .emplace_back(new PageCells(source_ + ": page \"" + name + "\"", TextSource{}, texts_))
            .get();
    std::exception_ptr& fault = faults_.emplace_back();
    if (!empty) cells->Reserve(CountCells());
    while (!empty) {
      SkipBlanks();
      if (AtClose()) {
        if (!EndTag("root")) return false;
        break;
      }
      if (PeekName().empty()) return false;
      tree_.Clear();
      if (!Element(tree_, cells, 0)) return false;
      // A fault of a cell waits until the whole text is known to be well-formed.
      if (fault) continue;
      try {
        cells->AddCell(tree_);
      } catch (const DrawingError&) {
        fault = std::current_exception();
      }
    }
    if (!fault) {
      try {
        cells->EndCells();
      } catch (const DrawingError&) {
        fault = std::current_exception();
      }
    }
    SkipBlanks();
    return EndTag("mxGraphModel");
  }

  // At most the number of cells up to the end of this <root>: what to reserve for them. A
  // cell as the editor writes it takes well over a hundred bytes; the cap keeps text that
  // only looks like cells from reserving more than a few times its size.
  std::size_t CountCells() const {
    const std::size_t end = text_.find("</root>", at_);
    const std::string_view page =
        text_.substr(at_, end == std::string_view::npos ? end : end - at_);
    std::size_t count = 0;
    for (std::size_t at = page.find("<mxCell"); at != std::string_view::npos;
         at = page.find("<mxCell", at + 7))
      ++count;
    return std::min(count, page.size() / 100 + 16);
  }

  static constexpr int kMaxDepth = 64;
  std::string_view text_;
  std::size_t at_ = 0;
  const std::string& source_;
  const tw::StringTable& texts_;
  ScannedPages pages_;
  std::vector<std::exception_ptr> faults_;
  CellTree tree_;
  pugi::xml_document decoder_;
  std::deque<std::string> kept_;
};

}  // namespace

std::optional<ScannedPages> ScanPlainText(std::string_view text, const std::string& source,
                                          const tw::StringTable& texts) {
  return Scanner(text, source, texts).Run();
}

}  // namespace drafton::drawio::detail
