#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "run/bounded_file.h"

// The containers a draw.io drawing comes in: a .drawio/.xml file (plain or compressed
// pages, or a bare graph model), an SVG or a PNG with the drawing embedded. Every fault
// throws DrawingError naming the source and the page.
namespace drafton::drawio {

// The largest inflated size of one compressed page or embedded drawing.
inline constexpr std::size_t kMaxInflated = std::size_t{256} << 20;

// The XML text a page was parsed from. The tree's texts lie in `copy` (parsed in place, so
// decoded); where a text is the same as in `original`, it may be used from there, which
// outlives the tree.
struct TextSource {
  const char* copy = nullptr;
  std::size_t size = 0;
  std::string_view original;
  // The text at `value` (a name or value of the tree) as a view into the original when it
  // reads the same there; nothing when decoding changed it.
  std::optional<std::string_view> Original(const char* value, std::size_t length) const;
};

struct RawPage {
  std::string name;
  std::string id;
  pugi::xml_node model;  // the page's <mxGraphModel>, owned by Pages::documents
  TextSource source;
};

struct Pages {
  // What the inflated and embedded drawings of the file may take in all, and have taken.
  std::size_t inflateLimit = 0, inflated = 0;
  // Keeps an inflated or embedded drawing, counted against the file's limit.
  const std::string& Keep(std::string text, const std::string& where);
  struct Document {
    std::unique_ptr<char[]> copy;
    std::unique_ptr<pugi::xml_document> tree;
  };
  std::vector<Document> documents;
  // Inflated or embedded drawings: the originals of their documents, kept for views.
  std::deque<std::string> texts;
  std::vector<RawPage> pages;  // in file order
  // The trees and their copies, once every page has taken its cells; the originals stay.
  void ReleaseTrees();
};

// True when the bytes look like a draw.io drawing in one of its containers.
bool LooksLikeDrawio(std::string_view bytes);

// The pages of a drawing in file order. `bytes` must outlive the pages and what is read
// from them. The drawings inflated from compressed pages and taken from an image's container
// may take `limit` bytes in all (each page also at most kMaxInflated).
Pages ReadPages(std::string_view bytes, const std::string& source,
                std::size_t limit = tw::kDrawingByteLimit);

// The drawing's XML text: a PNG's embedded drawing, else the bytes as they are (an SVG
// still holds its drawing in its content attribute). Throws DrawingError for a PNG without.
std::string DrawingXmlOf(std::string_view bytes, const std::string& source);

// The steps of a compressed page, exposed for the tests. Each throws DrawingError with
// `where` in front of the reason.
std::string DecodeBase64(std::string_view text, const std::string& where);
// `tooLarge` says why beyond `limit` (by default: the page's own cap).
std::string InflateRaw(std::string_view data, std::size_t limit, const std::string& where,
                       const std::string& tooLarge = {});
std::string PercentDecode(std::string_view text);

// The reverse steps, for writing a compressed page as the editor does: encodeURIComponent,
// raw DEFLATE, base64.
std::string PercentEncode(std::string_view text);
std::string DeflateRaw(std::string_view data);
std::string EncodeBase64(std::string_view data);

}  // namespace drafton::drawio
