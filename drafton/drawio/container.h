#pragma once

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

// The containers a draw.io drawing comes in: a .drawio/.xml file (plain or compressed
// pages, or a bare graph model), an SVG or a PNG with the drawing embedded. Every fault
// throws DrawingError naming the source and the page.
namespace drafton::drawio {

// The largest inflated size of one compressed page or embedded drawing.
inline constexpr std::size_t kMaxInflated = std::size_t{256} << 20;

struct RawPage {
  std::string name;
  std::string id;
  pugi::xml_node model;  // the page's <mxGraphModel>, owned by Pages::documents
};

struct Pages {
  std::vector<std::unique_ptr<pugi::xml_document>> documents;
  std::vector<RawPage> pages;  // in file order
};

// True when the bytes look like a draw.io drawing in one of its containers.
bool LooksLikeDrawio(std::string_view bytes);

// The pages of a drawing in file order.
Pages ReadPages(std::string_view bytes, const std::string& source);

// The steps of a compressed page, exposed for the tests. Each throws DrawingError with
// `where` in front of the reason.
std::string DecodeBase64(std::string_view text, const std::string& where);
std::string InflateRaw(std::string_view data, std::size_t limit, const std::string& where);
std::string PercentDecode(std::string_view text);

}  // namespace drafton::drawio
