#include "hostile_drawio.h"

#include <zlib.h>

#include <cstdint>

namespace tw::bench {
namespace {

const std::string kResistor = "shape=mxgraph.electrical.resistors.resistor_1;";

std::string N(std::size_t n) { return std::to_string(n); }

std::string Model(const std::string& cells) {
  return "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>" + cells +
         "</root></mxGraphModel>";
}

std::string Resistor(const std::string& id, std::size_t x, std::size_t y, const std::string& label,
                     std::size_t w = 100, std::size_t h = 20, const std::string& style = kResistor,
                     const std::string& parent = "1", const std::string& inside = "") {
  return "<mxCell id=\"r" + id + "\" value=\"" + label + "\" style=\"" + style +
         "\" vertex=\"1\" parent=\"" + parent + "\"><mxGeometry x=\"" + N(x) + "\" y=\"" + N(y) +
         "\" width=\"" + N(w) + "\" height=\"" + N(h) + "\" as=\"geometry\"/>" + inside +
         "</mxCell>";
}

std::string Repeat(const std::string& text, std::size_t n) {
  std::string out;
  out.reserve(text.size() * n);
  for (std::size_t k = 0; k < n; ++k) out += text;
  return out;
}

std::string Pages(std::size_t n, bool sameName) {
  std::string out = "<mxfile>";
  for (std::size_t k = 0; k < n; ++k)
    out += "<diagram name=\"" + (sameName ? std::string("a") : "p" + N(k)) +
           "\"><mxGraphModel><root><mxCell id=\"0\"/></root></mxGraphModel></diagram>";
  return out + "</mxfile>";
}

std::string PlaceholderLevels(std::size_t n) {
  std::string attributes;
  for (std::size_t k = 0; k < n; ++k)
    attributes += " a" + N(k) + "=\"" + Repeat("%a" + N(k + 1) + "%", 10) + "\"";
  return Model("<UserObject label=\"R1 %a0%\" placeholders=\"1\"" + attributes + " a" + N(n) +
               "=\"x\" id=\"r1\"><mxCell style=\"" + kResistor +
               "\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"100\" y=\"100\" width=\"100\" "
               "height=\"20\" as=\"geometry\"/></mxCell></UserObject>");
}

std::string StackedResistors(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k) cells += Resistor(N(k), 100, 100, "R" + N(k) + " 1k");
  return Model(cells);
}

std::string LongDiagonals(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k)
    cells += "<mxCell id=\"e" + N(k) +
             "\" style=\"endArrow=none;\" edge=\"1\" parent=\"1\"><mxGeometry relative=\"1\" "
             "as=\"geometry\"><mxPoint x=\"" +
             N(k * 10) +
             "\" y=\"0\" as=\"sourcePoint\"/>"
             "<mxPoint x=\"" +
             N(k * 10 + 5000) +
             "\" y=\"5000\" as=\"targetPoint\"/>"
             "</mxGeometry></mxCell>";
  return Model(cells);
}

std::string BigSymbolsTexts(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k) cells += Resistor(N(k), k * 10, 0, "", 5000, 5000);
  for (std::size_t k = 0; k < n; ++k)
    cells += "<mxCell id=\"t" + N(k) +
             "\" style=\"text\" value=\"x\" vertex=\"1\" parent=\"1\">"
             "<mxGeometry x=\"" +
             N(k * 7) +
             "\" y=\"-3\" width=\"1\" height=\"1\" "
             "as=\"geometry\"/></mxCell>";
  return Model(cells);
}

std::string StackedBends(std::size_t n) {
  std::string cells = Resistor("1", 100, 100, "R1 1k");
  for (std::size_t k = 0; k < n; ++k)
    cells += "<mxCell id=\"e" + N(k) +
             "\" style=\"endArrow=none;\" edge=\"1\" parent=\"1\" source=\"r1\"><mxGeometry "
             "relative=\"1\" as=\"geometry\"><mxPoint x=\"50\" y=\"" +
             N(k % 7) +
             "\" as=\"targetPoint\"/><Array as=\"points\"><mxPoint x=\"0\" y=\"0\"/></Array>"
             "</mxGeometry></mxCell>";
  return Model(cells);
}

std::string Edge(std::size_t k, double x0, double y0, double x1, double y1) {
  return "<mxCell id=\"e" + N(k) +
         "\" style=\"endArrow=none;\" edge=\"1\" parent=\"1\"><mxGeometry relative=\"1\" "
         "as=\"geometry\"><mxPoint x=\"" +
         std::to_string(x0) + "\" y=\"" + std::to_string(y0) +
         "\" as=\"sourcePoint\"/><mxPoint x=\"" + std::to_string(x1) + "\" y=\"" +
         std::to_string(y1) + "\" as=\"targetPoint\"/></mxGeometry></mxCell>";
}

// n stacked resistors and n loose wires ending on their left pins.
std::string LooseEndsOnStack(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k) cells += Resistor(N(k), 100, 100, "R" + N(k) + " 1k");
  for (std::size_t k = 0; k < n; ++k)
    cells += Edge(k, 100, 110, 0, 500 + 10 * static_cast<double>(k));
  return Model(cells);
}

// n junction dots on one spot and n wires through it.
std::string DotsOnWires(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k)
    cells += "<mxCell id=\"d" + N(k) +
             "\" style=\"ellipse;fillColor=#000000;\" vertex=\"1\" "
             "parent=\"1\"><mxGeometry x=\"-3\" y=\"-3\" width=\"6\" height=\"6\" "
             "as=\"geometry\"/></mxCell>";
  for (std::size_t k = 0; k < n; ++k) cells += Edge(k, -100, -100, 100, 100);
  return Model(cells);
}

// n unlabelled resistors on one spot and n texts beside them.
std::string TextsOnStack(std::size_t n) {
  std::string cells;
  for (std::size_t k = 0; k < n; ++k) cells += Resistor(N(k), 100, 100, "");
  for (std::size_t k = 0; k < n; ++k)
    cells += "<mxCell id=\"t" + N(k) + "\" style=\"text\" value=\"R" + N(k) +
             " 1k\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"100\" y=\"90\" width=\"30\" "
             "height=\"10\" as=\"geometry\"/></mxCell>";
  return Model(cells);
}

std::string GroupChain(std::size_t n) {
  std::string cells =
      "<mxCell id=\"c0\" style=\"group\" vertex=\"1\" parent=\"1\"><mxGeometry "
      "width=\"10\" height=\"10\" as=\"geometry\"/></mxCell>";
  for (std::size_t k = 1; k < n; ++k)
    cells += "<mxCell id=\"c" + N(k) + "\" style=\"group\" vertex=\"1\" parent=\"c" + N(k - 1) +
             "\"><mxGeometry width=\"10\" height=\"10\" as=\"geometry\"/></mxCell>";
  return Model(cells + Resistor("x", 0, 0, "R1 1k", 100, 20, kResistor, "c" + N(n - 1)));
}

std::string Base64(const std::string& data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const auto byte = [&](std::size_t k) -> std::uint32_t {
      return k < data.size() ? static_cast<std::uint8_t>(data[k]) : 0;
    };
    const std::uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

// n compressed pages of 128 MiB each: a few hundred kilobytes of file.
std::string PackedPages(std::size_t n) {
  const std::string model = "<mxGraphModel><root><mxCell id=\"0\" value=\"" +
                            std::string((std::size_t{128} << 20) - 60, 'a') +
                            "\"/></root></mxGraphModel>";
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&s, static_cast<uLong>(model.size())), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(model.data()));
  s.avail_in = static_cast<uInt>(model.size());
  s.next_out = reinterpret_cast<Bytef*>(packed.data());
  s.avail_out = static_cast<uInt>(packed.size());
  deflate(&s, Z_FINISH);
  packed.resize(s.total_out);
  deflateEnd(&s);
  const std::string page = Base64(packed);
  std::string out = "<mxfile>";
  for (std::size_t k = 0; k < n; ++k)
    out += "<diagram name=\"p" + N(k) + "\">" + page + "</diagram>";
  return out + "</mxfile>";
}

}  // namespace

const std::vector<HostileCase>& HostileCases() {
  static const std::vector<HostileCase> cases = {
      {"same_name_pages", 1000, [](std::size_t n) { return Pages(n, true); }},
      {"empty_pages", 12000, [](std::size_t n) { return Pages(n, false); }},
      {"placeholder_levels", 5, PlaceholderLevels},
      {"stacked_resistors", 2000, StackedResistors},
      {"html_amps", 1000000,
       [](std::size_t n) {
         return Model(Resistor("1", 100, 100, "R1 1k " + Repeat("&amp;", n), 100, 20,
                               kResistor + "html=1;"));
       }},
      {"long_diagonals", 10000, LongDiagonals},
      {"big_symbols_texts", 5000, BigSymbolsTexts},
      {"stacked_bends", 2000, StackedBends},
      {"style_points", 200000,
       [](std::size_t n) {
         return Model(Resistor("1", 100, 100, "R1 1k", 100, 20,
                               kResistor + "points=[" + Repeat("[0,0.5],", n) + "];"));
       }},
      {"group_chain", 20000, GroupChain},
      {"xml_depth_in_cell", 100000,
       [](std::size_t n) {
         return Model(Resistor("1", 0, 0, "R1 1k", 100, 20, kResistor, "1",
                               Repeat("<a>", n) + Repeat("</a>", n)));
       }},
      {"loose_ends_on_stack", 2000, LooseEndsOnStack},
      {"dots_on_wires", 2000, DotsOnWires},
      {"texts_on_stack", 2000, TextsOnStack},
      {"packed_pages", 2, PackedPages},
  };
  return cases;
}

}  // namespace tw::bench
