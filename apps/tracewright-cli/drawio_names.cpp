#include "drawio_names.h"

namespace tw::cli {
namespace {

// A line of a message names a shape alone, as `Shape "name"`, or as `Shape "name": text`
// (a text the shape holds).
std::string ShapeNameOf(const std::string& line) {
  constexpr std::string_view kOpen = "Shape \"";
  if (line.size() > kOpen.size() && line.starts_with(kOpen) && line.ends_with('"'))
    return line.substr(kOpen.size(), line.size() - kOpen.size() - 1);
  if (line.starts_with(kOpen)) {
    const std::size_t close = line.find("\": ", kOpen.size());
    if (close != std::string::npos) return line.substr(kOpen.size(), close - kOpen.size());
  }
  return line;
}

}  // namespace

std::string SourceCellMessages::Annotate(const std::string& prompt) const {
  if (cells_.empty()) return prompt;
  std::string out;
  std::size_t start = 0;
  while (start <= prompt.size()) {
    std::size_t end = prompt.find_first_of("\r\n", start);
    if (end == std::string::npos) end = prompt.size();
    const std::string line = prompt.substr(start, end - start);
    out += line;
    if (const std::string where = cells_.Describe(ShapeNameOf(line)); !where.empty())
      out += " (" + where + ")";
    if (end == prompt.size()) break;
    // The break character is copied as found, so "\r\n" survives, with an empty line looked up
    // between its two characters.
    out += prompt[end];
    start = end + 1;
  }
  return out;
}

Answer SourceCellMessages::Show(const Message& message) {
  Message annotated = message;
  annotated.prompt = Annotate(message.prompt);
  if (annotated.detail) annotated.detail = Annotate(*message.detail);
  return inner_.Show(annotated);
}

}  // namespace tw::cli
