#include "drafton/drawio/label_text.h"

#include <charconv>
#include <cstdint>

#include "drafton/drawio/style.h"
#include "model/text.h"

namespace drafton::drawio {
namespace {

// A character reference that names no character (NUL, a surrogate, beyond U+10FFFF) is the
// replacement character.
void AppendCodePoint(std::string& out, std::uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  tw::AppendUtf8(out, static_cast<char32_t>(code));
}

// The entity at `text` (after '&', up to ';'), appended; false when it is not one.
bool AppendEntity(std::string& out, std::string_view name) {
  // Numeric references come in two bases: "#937" and "#x3A9" both give U+03A9.
  if (name.starts_with('#')) {
    std::uint32_t code = 0;
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // The digits must be used up to the last one, so "#12z", a bare "#" and a number too large for
    // 32 bits are all refused, with nothing appended.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return false;
    AppendCodePoint(out, code);
    return true;
  }
  static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
      {"nbsp", ' '},     {"amp", '&'},      {"lt", '<'},       {"gt", '>'},      {"quot", '"'},
      {"apos", '\''},    {"Omega", 0x3A9},  {"ohm", 0x2126},   {"mu", 0x3BC},    {"micro", 0xB5},
      {"deg", 0xB0},     {"plusmn", 0xB1},  {"deg", 0xB0},     {"middot", 0xB7}, {"times", 0xD7},
      {"minus", 0x2212}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"Delta", 0x394}, {"infin", 0x221E}};
  for (const auto& [entity, code] : kNamed) {
    if (entity == name) {
      AppendCodePoint(out, code);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string PlainFromHtml(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool breakPending = false;
  const auto lineBreak = [&] {
    if (!out.empty() && out.back() != '\n') out += '\n';
  };
  for (std::size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;  // a cut tag shows nothing
      std::string_view tag = html.substr(i + 1, end - i - 1);
      const bool closing = tag.starts_with('/');
      if (closing) tag.remove_prefix(1);
      const std::string name = Lower(tag.substr(0, tag.find_first_of(" \t\r\n/")));
      if (name == "br") {
        out += '\n';
        breakPending = false;
      } else if (name == "div" || name == "p" || name == "li" || name == "tr") {
        breakPending = true;
      }
      i = end + 1;
      continue;
    }
    if (breakPending) {
      lineBreak();
      breakPending = false;
    }
    if (c == '&') {
      // The ';' is looked for only as far as the longest entity, so that a run of '&' costs
      // a pass over the text, not one for each '&'.
      const std::size_t end = html.substr(0, i + 11).find(';', i);
      if (end != std::string_view::npos && AppendEntity(out, html.substr(i + 1, end - i - 1))) {
        i = end + 1;
        continue;
      }
    }
    // Line breaks in the HTML source are blanks to the browser.
    out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    ++i;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace drafton::drawio
