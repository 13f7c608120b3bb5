#include "drafton/drawio/annotation_layer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "drafton/drawio/container.h"
#include "drafton/model/drawing.h"

namespace drafton::drawio {
namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_ws_pcdata |
                                   pugi::parse_doctype | pugi::parse_pi;

bool Named(const pugi::xml_node& node, const char* name) {
  return std::strcmp(node.name(), name) == 0;
}

// A cell's own element: the <mxCell> itself or the one inside its wrapper.
pugi::xml_node CellOf(const pugi::xml_node& child) {
  return Named(child, "mxCell") ? child : child.child("mxCell");
}

// Control characters are not XML; a line break stays in tooltips.
std::string XmlSafe(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' && keepLineBreaks) {
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string Number(double value) {
  if (!std::isfinite(value)) value = 0;
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::round(value * 100) / 100).ptr;
  return std::string(digits, end);
}

// Takes out the cells of an earlier layer of this kind and everything below it.
void RemoveOldLayers(pugi::xml_node root) {
  std::set<std::string> gone;
  for (pugi::xml_node child = root.first_child(); child;) {
    const pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_element &&
        !child.attribute(std::string(kLayerAttribute).c_str()).empty()) {
      gone.insert(child.attribute("id").as_string());
      root.remove_child(child);
    }
    child = next;
  }
  // Each pass takes a generation; the layer's cells are one generation deep.
  for (bool removed = !gone.empty(); removed;) {
    removed = false;
    for (pugi::xml_node child = root.first_child(); child;) {
      const pugi::xml_node next = child.next_sibling();
      const pugi::xml_node cell = CellOf(child);
      if (child.type() == pugi::node_element && cell &&
          gone.contains(cell.attribute("parent").as_string())) {
        gone.insert(child.attribute("id").as_string());
        root.remove_child(child);
        removed = true;
      }
      child = next;
    }
  }
}

class LayerWriter {
 public:
  explicit LayerWriter(pugi::xml_node root) : root_(root) {
    for (const pugi::xml_node& child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      ids_.insert(child.attribute("id").as_string());
      const pugi::xml_node cell = CellOf(child);
      if (cell && cell.attribute("parent").empty() && rootId_.empty())
        rootId_ = child.attribute("id").as_string();
    }
    if (rootId_.empty()) rootId_ = "0";
  }

  void Write(std::span<const AnnotationMark> marks) {
    layerId_ = FreshId("tracewright-layer");
    pugi::xml_node layer = root_.append_child("object");
    layer.append_attribute("label") = std::string(kLayerName).c_str();
    layer.append_attribute(std::string(kLayerAttribute).c_str()) = "1";
    layer.append_attribute("id") = layerId_.c_str();
    layer.append_child("mxCell").append_attribute("parent") = rootId_.c_str();
    for (const AnnotationMark& mark : marks) Add(mark);
  }

 private:
  std::string FreshId(const std::string& base) {
    std::string id = base;
    for (int n = 2; ids_.contains(id); ++n) id = base + "-" + std::to_string(n);
    ids_.insert(id);
    return id;
  }

  static std::string StyleOf(const AnnotationMark& mark) {
    const std::string colour = XmlSafe(mark.colour, false);
    switch (mark.kind) {
      case AnnotationMark::Kind::kText:
        return "text;html=0;fontSize=10;align=left;verticalAlign=top;spacing=0;fontColor=" +
               colour + ";";
      case AnnotationMark::Kind::kOutline:
        return "rounded=0;html=0;fillColor=none;dashed=1;strokeWidth=2;strokeColor=" + colour + ";";
      case AnnotationMark::Kind::kDot:
        return "ellipse;html=0;fillColor=none;strokeWidth=2;strokeColor=" + colour + ";";
    }
    return "html=0;";
  }

  void Add(const AnnotationMark& mark) {
    const std::string id = FreshId("tracewright-" + std::to_string(++count_));
    const std::string text = XmlSafe(mark.text, false);
    pugi::xml_node cell;
    if (mark.tooltip.empty()) {
      cell = root_.append_child("mxCell");
      cell.append_attribute("id") = id.c_str();
      cell.append_attribute("value") = text.c_str();
    } else {
      pugi::xml_node wrapper = root_.append_child("object");
      wrapper.append_attribute("label") = text.c_str();
      wrapper.append_attribute("tooltip") = XmlSafe(mark.tooltip, true).c_str();
      wrapper.append_attribute("id") = id.c_str();
      cell = wrapper.append_child("mxCell");
    }
    cell.append_attribute("style") = StyleOf(mark).c_str();
    cell.append_attribute("vertex") = "1";
    cell.append_attribute("connectable") = "0";
    cell.append_attribute("parent") = layerId_.c_str();
    pugi::xml_node geometry = cell.append_child("mxGeometry");
    geometry.append_attribute("x") = Number(mark.x).c_str();
    geometry.append_attribute("y") = Number(mark.y).c_str();
    geometry.append_attribute("width") = Number(mark.width).c_str();
    geometry.append_attribute("height") = Number(mark.height).c_str();
    geometry.append_attribute("as") = "geometry";
  }

  pugi::xml_node root_;
  std::set<std::string> ids_;
  std::string rootId_, layerId_;
  int count_ = 0;
};

void AnnotateModel(pugi::xml_node model, std::span<const AnnotationMark> marks,
                   const std::string& where) {
  pugi::xml_node root = model.child("root");
  if (!root) throw DrawingError(where + ": the page has no <root>");
  RemoveOldLayers(root);
  LayerWriter(root).Write(marks);
}

std::string Written(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

void AnnotateCompressed(pugi::xml_node diagram, std::span<const AnnotationMark> marks,
                        const std::string& where) {
  const std::string packed = diagram.text().get();
  const std::string xml =
      PercentDecode(InflateRaw(DecodeBase64(packed, where), kMaxInflated, where));
  pugi::xml_document page;
  if (!page.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8) ||
      !page.child("mxGraphModel"))
    throw DrawingError(where + ": the page holds no <mxGraphModel>");
  AnnotateModel(page.child("mxGraphModel"), marks, where);
  const std::string repacked = EncodeBase64(DeflateRaw(PercentEncode(Written(page))));
  diagram.text().set(repacked.c_str());
}

bool IsPng(std::string_view bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

// Appends what pugixml writes to a text, without a stream's second copy.
class TextWriter : public pugi::xml_writer {
 public:
  explicit TextWriter(std::string& text) : text_(text) {}
  void write(const void* data, std::size_t size) override {
    text_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& text_;
};

void Load(pugi::xml_document& doc, std::string_view xml, const std::string& source) {
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) throw DrawingError(source + ": not valid XML: " + parsed.description());
}

}  // namespace

std::string AnnotatedDrawing(std::string_view bytes, std::size_t pageIndex,
                             std::span<const AnnotationMark> marks, const std::string& source) {
  pugi::xml_document doc;
  // A PNG's drawing is decoded first; any other text is parsed as it is (pugixml copies it).
  Load(doc, IsPng(bytes) ? std::string_view(DrawingXmlOf(bytes, source)) : bytes, source);
  if (Named(doc.document_element(), "svg")) {
    // The copy is the drawing the image holds, not the image.
    const std::string xml = doc.document_element().attribute("content").as_string();
    if (xml.empty()) throw DrawingError(source + ": the SVG image holds no draw.io drawing");
    Load(doc, xml, source);
  }
  const pugi::xml_node top = doc.document_element();
  if (Named(top, "mxGraphModel")) {
    if (pageIndex != 0) throw DrawingError(source + ": the drawing has one page");
    AnnotateModel(top, marks, source);
  } else if (Named(top, "mxfile")) {
    std::size_t index = 0;
    pugi::xml_node diagram;
    for (pugi::xml_node d : top.children("diagram"))
      if (index++ == pageIndex) diagram = d;
    if (!diagram) throw DrawingError(source + ": no page " + std::to_string(pageIndex + 1));
    const std::string where = source + ": page \"" + diagram.attribute("name").as_string() + "\"";
    if (pugi::xml_node model = diagram.child("mxGraphModel")) {
      AnnotateModel(model, marks, where);
    } else {
      AnnotateCompressed(diagram, marks, where);
    }
  } else {
    throw DrawingError(source + ": not a draw.io drawing");
  }
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  TextWriter writer(text);
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return text;
}

}  // namespace drafton::drawio
