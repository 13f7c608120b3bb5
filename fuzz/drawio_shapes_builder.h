#pragma once

// Draw.io files built from a few bytes, so that fuzzing reaches the depths and sizes that
// hostile files have: the bytes are a list of steps, each a kind, a count of two bytes and a
// short text, and every step writes its structure that many times (elements nested in a
// cell, chains of parents and groups, shapes stacked on one spot, many pages of one name,
// long labels, wires bent at one spot, pins listed in a style, placeholders that name each
// other). What a step writes is capped, so that one input stays quick to read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tw::fuzz {

class DrawioBuilder {
 public:
  // Sizes where a cost that grows with the square shows at once, and what one input may hold
  // in all, so that an input takes a few seconds at most under the sanitizers.
  static constexpr std::size_t kMaxCount = 10000;
  static constexpr std::size_t kMaxTotal = 20000;
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

  std::string Build(std::string_view steps) {
    while (steps.size() >= 4 && file_.size() + page_.size() < kMaxBytes) {
      const auto kind = static_cast<std::uint8_t>(steps[0]);
      const std::size_t count =
          std::min<std::size_t>({std::size_t{static_cast<std::uint8_t>(steps[1])} << 8 |
                                     std::size_t{static_cast<std::uint8_t>(steps[2])},
                                 kMaxCount, kMaxTotal - total_});
      total_ += count;
      const std::size_t length =
          std::min<std::size_t>(static_cast<std::uint8_t>(steps[3]) % 17, steps.size() - 4);
      raw_ = steps.substr(4, length);
      text_ = Escaped(raw_);
      steps.remove_prefix(4 + length);
      Step(kind % 12, count);
    }
    EndPage();
    return "<mxfile>" + file_ + "</mxfile>";
  }

 private:
  static std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '"')
        out += "&quot;";
      else if (static_cast<unsigned char>(c) >= 0x20)
        out += c;
    }
    return out;
  }
  std::string Id() { return "c" + std::to_string(next_++); }
  void Cell(const std::string& id, const std::string& style, const std::string& parent,
            const std::string& geometry, const std::string& value = {}, bool edge = false,
            const std::string& inside = {}) {
    page_ += "<mxCell id=\"" + id + "\" value=\"" + value + "\" style=\"" + style + "\" " +
             (edge ? "edge" : "vertex") + "=\"1\" parent=\"" + parent + "\">" + geometry + inside +
             "</mxCell>";
  }
  static std::string Box(double x, double y, double w, double h) {
    return "<mxGeometry x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" as=\"geometry\"/>";
  }
  static std::string Line(double x0, double y0, double x1, double y1, const std::string& bends) {
    return "<mxGeometry relative=\"1\" as=\"geometry\"><mxPoint x=\"" + std::to_string(x0) +
           "\" y=\"" + std::to_string(y0) + "\" as=\"sourcePoint\"/><mxPoint x=\"" +
           std::to_string(x1) + "\" y=\"" + std::to_string(y1) + "\" as=\"targetPoint\"/>" +
           (bends.empty() ? "" : "<Array as=\"points\">" + bends + "</Array>") + "</mxGeometry>";
  }
  void EndPage() {
    if (page_.empty() && !file_.empty()) return;
    file_ += "<diagram name=\"" + pageName_ + "\"><mxGraphModel><root><mxCell id=\"0\"/>" +
             "<mxCell id=\"1\" parent=\"0\"/>" + page_ + "</root></mxGraphModel></diagram>";
    page_.clear();
  }
  void Step(int kind, std::size_t count) {
    const std::string resistor = "shape=mxgraph.electrical.resistors.resistor_1;";
    switch (kind) {
      case 0:  // elements nested in one cell
        Cell(Id(), resistor, "1", Box(0, 0, 100, 20), "R1 " + text_, false,
             Repeat("<a>", count) + Repeat("</a>", count));
        break;
      case 1:  // a chain of parents, vertices or groups
      case 2: {
        std::string parent = "1";
        for (std::size_t k = 0; k < count; ++k) {
          const std::string id = Id();
          Cell(id, kind == 1 ? "" : "group", parent, Box(1, 1, 10, 10));
          parent = id;
        }
        Cell(Id(), resistor, parent, Box(0, 0, 100, 20), "R1 1k");
        break;
      }
      case 3:  // resistors stacked on one spot
        for (std::size_t k = 0; k < count; ++k)
          Cell(Id(), resistor, "1", Box(100, 100, 100, 20), "R" + std::to_string(k) + " " + text_);
        break;
      case 4:  // a new page, then pages of one name
        EndPage();
        pageName_ = text_;
        for (std::size_t k = 0; k < count; ++k)
          file_ += "<diagram name=\"" + text_ +
                   "\"><mxGraphModel><root><mxCell id=\"0\"/></root></mxGraphModel></diagram>";
        break;
      case 5:  // a long HTML label
        Cell(Id(), resistor + "html=1;", "1", Box(300, 300, 100, 20),
             "R1 1k " + Repeat(text_, count));
        break;
      case 6:  // long diagonals with loose ends
        for (std::size_t k = 0; k < count; ++k) {
          const double x = 10.0 * static_cast<double>(k);
          Cell(Id(), "endArrow=none;", "1", Line(x, 0, x + 5000, 5000, ""), "", true);
        }
        break;
      case 7:  // large symbols and texts along them
        for (std::size_t k = 0; k < count; ++k) {
          const double x = static_cast<double>(k);
          Cell(Id(), resistor, "1", Box(10 * x, 0, 5000, 5000));
          Cell(Id(), "text", "1", Box(7 * x, -3, 1, 1), text_.empty() ? "x" : text_);
        }
        break;
      case 8:  // wires bent at one spot, and junction dots on it
        for (std::size_t k = 0; k < count; ++k)
          Cell(Id(), "endArrow=none;", "1",
               Line(100, 110, 50, static_cast<double>(k % 7), "<mxPoint x=\"0\" y=\"0\"/>"), "",
               true);
        for (std::size_t k = 0; k < count % 64; ++k)
          Cell(Id(), "ellipse;fillColor=#000000;", "1", Box(-3, -3, 6, 6));
        break;
      case 9:  // pins listed in a style
        Cell(Id(), resistor + "points=[" + Repeat("[0,0.5],", count) + "];", "1",
             Box(100, 100, 100, 20), "R1 1k");
        break;
      case 10: {  // placeholders naming each other
        const std::size_t levels = count % 12, times = 1 + (count >> 8) % 12;
        std::string attributes;
        for (std::size_t k = 0; k < levels; ++k)
          attributes += " a" + std::to_string(k) + "=\"" +
                        Repeat("%a" + std::to_string(k + 1) + "%", times) + "\"";
        page_ += "<UserObject label=\"R1 %a0% " + text_ + "\" placeholders=\"1\"" + attributes +
                 " a" + std::to_string(levels) + "=\"x\" id=\"" + Id() + "\"><mxCell style=\"" +
                 resistor + "\" vertex=\"1\" parent=\"1\">" + Box(0, 0, 100, 20) +
                 "</mxCell></UserObject>";
        break;
      }
      default:  // the text as it stands, and huge coordinates
        page_ += std::string(raw_);
        Cell(Id(), resistor, "1", Box(-1e15 * static_cast<double>(count), 1e300, 2e15, 1e15),
             "R1 1k");
        break;
    }
  }
  static std::string Repeat(const std::string& text, std::size_t count) {
    std::string out;
    count = std::min(count, kMaxBytes / std::max<std::size_t>(text.size(), 1));
    out.reserve(text.size() * count);
    for (std::size_t k = 0; k < count; ++k) out += text;
    return out;
  }

  std::string file_, page_, text_, pageName_ = "P";
  std::string_view raw_;
  std::size_t next_ = 2;
  std::size_t total_ = 0;  // the counts of the steps so far
};

}  // namespace tw::fuzz
