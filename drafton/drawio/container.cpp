#include "drafton/drawio/container.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "drafton/model/drawing.h"
#include "run/bounded_file.h"

namespace drafton::drawio {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Returns a view into the same text, so nothing is copied; text made of blanks alone becomes
// empty.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string LineColumn(std::string_view text, std::ptrdiff_t offset) {
  const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text));
  const auto line = std::count(text.begin(), end, '\n') + 1;
  const auto lastBreak = std::string_view(text.begin(), end).rfind('\n');
  const auto column =
      offset -
      (lastBreak == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(lastBreak) + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Parses XML text into a document of its own, in place in a copy of the text, so that the
// text itself stays as it was: values that decoding leaves alone are used from it, and a
// fault's line and column are counted in it. `text` must outlive the pages.
std::pair<pugi::xml_document&, TextSource> Parse(Pages& pages, std::string_view text,
                                                 const std::string& where) {
  Pages::Document document{
      std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(text.size(), 1)),
      std::make_unique<pugi::xml_document>()};
  std::memcpy(document.copy.get(), text.data(), text.size());
  // pugixml writes decoded values into this buffer and its nodes point there, so the buffer must
  // live as long as the tree. Naming UTF-8 outright prevents a conversion, which would make
  // offsets in the copy differ from those in the text.
  const pugi::xml_parse_result result = document.tree->load_buffer_inplace(
      document.copy.get(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  // Checked first, as it would otherwise be reported as invalid XML.
  if (result.status == pugi::status_out_of_memory)
    throw DrawingError(where + ": too large to read: out of memory");
  if (!result) {
    throw DrawingError(where + ": " + LineColumn(text, result.offset) +
                       ": not valid XML: " + result.description());
  }
  // Can be taken before the document is moved: moving a unique_ptr leaves the buffer at its
  // address.
  const TextSource source{document.copy.get(), text.size(), text};
  Pages::Document& kept = pages.documents.emplace_back(std::move(document));
  return {*kept.tree, source};
}

std::string FileTooLarge(const Pages& pages) {
  return "the drawing's compressed pages and images inflate to more than " +
         tw::SizeText(pages.inflateLimit) + " in all (the drawing limit)";
}

// A null node has an empty name in pugixml, so it simply matches none of the names asked for.
bool HasName(const pugi::xml_node& node, const char* name) {
  return std::strcmp(node.name(), name) == 0;
}

void ReadFile(Pages& pages, std::string_view text, const std::string& source, int depth);

// A <diagram>: a child graph model, or compressed text that inflates to one.
void ReadDiagram(Pages& pages, const pugi::xml_node& diagram, const TextSource& from,
                 const std::string& source) {
  RawPage page{
      diagram.attribute("name").as_string(), diagram.attribute("id").as_string(), {}, from};
  if (page.name.empty()) page.name = "Page-" + std::to_string(pages.pages.size() + 1);
  const std::string where = source + ": page " + Quoted(page.name);
  if (pugi::xml_node model = diagram.child("mxGraphModel")) {
    page.model = model;
  } else {
    const std::string_view packed = TrimBlanks(diagram.text().get());
    if (packed.empty()) throw DrawingError(where + ": the page holds no drawing");
    // The page's cap, or what the file has left when that is less.
    const std::size_t left = pages.inflateLimit - pages.inflated;
    const std::string tooLarge = left < kMaxInflated ? FileTooLarge(pages) : std::string();
    const std::string& xml =
        pages.Keep(PercentDecode(InflateRaw(DecodeBase64(packed, where),
                                            std::min(left, kMaxInflated), where, tooLarge)),
                   where);
    auto [doc, inner] = Parse(pages, xml, where);
    page.model = doc.child("mxGraphModel");
    page.source = inner;
    if (!page.model) throw DrawingError(where + ": the page holds no <mxGraphModel>");
  }
  pages.pages.push_back(std::move(page));
}

// A PNG's tEXt chunk with keyword "mxfile" holds the drawing, URL-encoded.
std::string FromPng(std::string_view bytes, const std::string& source) {
  std::size_t at = kPngSignature.size();
  // A chunk takes 12 bytes besides its data: four each for the length, the type and the checksum.
  while (at + 12 <= bytes.size()) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    const std::uint32_t length = (std::uint32_t{byte(0)} << 24) | (std::uint32_t{byte(1)} << 16) |
                                 (std::uint32_t{byte(2)} << 8) | byte(3);
    const std::string_view type = bytes.substr(at + 4, 4);
    // Subtracting avoids an overflow with huge lengths, and the loop condition keeps the
    // difference from going below zero. With 100 bytes and a chunk at 40, up to 48 bytes of data
    // fit.
    if (length > bytes.size() - at - 12) break;
    const std::string_view data = bytes.substr(at + 8, length);
    // The explicit length of 7 includes the zero byte that ends the keyword, so a longer keyword
    // starting with "mxfile" does not match.
    if (type == "tEXt" && data.starts_with(std::string_view("mxfile\0", 7))) {
      return PercentDecode(data.substr(7));
    }
    if (type == "IEND") break;
    at += 12 + std::size_t{length};
  }
  throw DrawingError(source + ": the PNG image holds no draw.io drawing");
}

void ReadFile(Pages& pages, std::string_view text, const std::string& source, int depth) {
  if (text.starts_with(kPngSignature)) {
    if (depth > 0) throw DrawingError(source + ": a drawing embedded in itself");
    const std::string& inner = pages.Keep(FromPng(text, source), source);
    ReadFile(pages, inner, source, depth + 1);
    return;
  }
  auto [doc, from] = Parse(pages, text, source);
  const pugi::xml_node root = doc.document_element();
  if (HasName(root, "mxGraphModel")) {
    pages.pages.push_back({"Page-1", "", root, from});
  } else if (HasName(root, "mxfile")) {
    for (const pugi::xml_node& diagram : root.children("diagram"))
      ReadDiagram(pages, diagram, from, source);
    if (pages.pages.empty()) throw DrawingError(source + ": the drawing has no pages");
  } else if (HasName(root, "svg")) {
    const std::string_view content = root.attribute("content").as_string();
    if (content.empty() || depth > 0)
      throw DrawingError(source + ": the SVG image holds no draw.io drawing");
    // Inflated embedded drawings are capped like pages.
    if (content.size() > kMaxInflated)
      throw DrawingError(source + ": the embedded drawing is too large");
    const std::string& inner = pages.Keep(std::string(content), source);
    ReadFile(pages, inner, source, depth + 1);
  } else {
    throw DrawingError(source + ": not a draw.io drawing (the root element is <" +
                       std::string(root.name()).substr(0, 40) + ">)");
  }
}

}  // namespace

// Finds the undecoded text behind a value by its offset in the parsed copy. With a size of 100, a
// value at offset 90 may have length 10 but not 11. Addresses are compared as integers, since the
// pointer may belong to another buffer.
std::optional<std::string_view> TextSource::Original(const char* value, std::size_t length) const {
  const auto place = reinterpret_cast<std::uintptr_t>(value);
  const auto start = reinterpret_cast<std::uintptr_t>(copy);
  // Texts outside the copy (an absent attribute's empty value) have no place in it.
  if (copy == nullptr || place < start || place - start > size || length > size - (place - start))
    return std::nullopt;
  const std::size_t at = place - start;
  const std::string_view there = original.substr(at, length);
  // Decoding changes the bytes: "a&amp;b" becomes "a&b", while the original has "a&a" in those
  // three places, so there is no match and the caller must use the decoded value.
  if (std::memcmp(there.data(), value, length) != 0) return std::nullopt;
  return there;
}

const std::string& Pages::Keep(std::string text, const std::string& where) {
  if (text.size() > inflateLimit - inflated) throw DrawingError(where + ": " + FileTooLarge(*this));
  inflated += text.size();
  return texts.emplace_back(std::move(text));
}

// Nodes are reset before their documents go, so none is left dangling. Clearing `copy` makes
// Original return nothing from then on; the views of the original text stay valid.
void Pages::ReleaseTrees() {
  for (RawPage& page : pages) {
    page.model = {};
    page.source.copy = nullptr;
    page.source.size = 0;
  }
  documents.clear();
}

// A cheap first test: any PNG passes, and so does any text whose first character after an optional
// byte order mark and blanks is "<". ReadPages does the real check.
bool LooksLikeDrawio(std::string_view bytes) {
  if (bytes.starts_with(kPngSignature)) return true;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  bytes = TrimBlanks(bytes.substr(0, 4096));
  return bytes.starts_with("<");
}

Pages ReadPages(std::string_view bytes, const std::string& source, std::size_t limit) {
  Pages pages;
  pages.inflateLimit = limit;
  ReadFile(pages, bytes, source, 0);
  return pages;
}

// Gathers six bits per character and writes three bytes for every four characters. "TWFu" has the
// values 19, 22, 5 and 46 and gives "Man".
std::string DecodeBase64(std::string_view text, const std::string& where) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=') {
      // Padding is counted but not required, so "TWE" and "TWE=" both give "Ma".
      ++padding;
      continue;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
      continue;
    else
      throw DrawingError(where + ": bad base64 text (character " + std::to_string(i + 1) + ")");
    // Blanks and "=" have been skipped by now, so a line break after the padding is fine but a
    // further data character is not.
    if (padding > 0) throw DrawingError(where + ": bad base64 text (data after the padding)");
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      out += static_cast<char>((bits >> 16) & 0xFF);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character carries six bits, too few for a byte. Two leftover characters hold
  // 12 bits, of which the low 4 are dropped; three hold 18, of which the low 2 are dropped.
  if (count == 1 || padding > 2) throw DrawingError(where + ": bad base64 text (cut short)");
  if (count == 2) out += static_cast<char>((bits >> 4) & 0xFF);
  if (count == 3) {
    out += static_cast<char>((bits >> 10) & 0xFF);
    out += static_cast<char>((bits >> 2) & 0xFF);
  }
  return out;
}

std::string InflateRaw(std::string_view data, std::size_t limit, const std::string& where,
                       const std::string& tooLarge) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) throw DrawingError(where + ": cannot inflate the page");
  std::string out;
  std::array<char, std::size_t{64} * 1024> chunk{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), UINT32_MAX));
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      const std::string reason = stream.msg ? stream.msg : "the data ends too early";
      inflateEnd(&stream);
      throw DrawingError(where + ": bad compressed data (" + reason + ")");
    }
    out.append(chunk.data(), chunk.size() - stream.avail_out);
    if (out.size() > limit) {
      inflateEnd(&stream);
      throw DrawingError(where + ": " +
                         (tooLarge.empty() ? "the compressed page inflates to more than " +
                                                 std::to_string(limit >> 20) + " MiB"
                                           : tooLarge));
    }
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      inflateEnd(&stream);
      throw DrawingError(where + ": bad compressed data (the data ends too early)");
    }
  }
  inflateEnd(&stream);
  return out;
}

// Does not fail: a "%" without two hex digits after it is kept as it stands, so "%3Cmx" gives
// "<mx" and "100%" stays "100%". A "+" is kept as well.
std::string PercentDecode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      const int high = i + 1 < text.size() ? hex(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? hex(text[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step skips the "%".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string DrawingXmlOf(std::string_view bytes, const std::string& source) {
  if (bytes.starts_with(kPngSignature)) return FromPng(bytes, source);
  return std::string(bytes);
}

std::string PercentEncode(std::string_view text) {
  constexpr std::string_view kKept = "-_.!~*'()";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string DeflateRaw(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw DrawingError("cannot compress a page");
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw DrawingError("cannot compress a page");
  return out;
}

std::string EncodeBase64(std::string_view data) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const auto at = [&](std::size_t k) {
      return k < data.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(data[k])) : 0u;
    };
    const std::uint32_t bits = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kDigits[(bits >> 18) & 63];
    out += kDigits[(bits >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(bits >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[bits & 63] : '=';
  }
  return out;
}

}  // namespace drafton::drawio
