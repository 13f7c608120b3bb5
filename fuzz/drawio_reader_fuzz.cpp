// Any bytes given to the draw.io reader give a drawing or a DrawingError, never a crash, and
// a drawing it gives goes through the whole run in memory. The first byte may pick a
// container the rest is wrapped in, so that mutations reach the text behind it instead of
// breaking the wrapping:
//   0x01  the rest is a page's <mxGraphModel>, stored as a compressed <diagram> of an mxfile
//   0x02  the rest is a draw.io file, embedded in an SVG image's content attribute
//   0x03  the rest is a draw.io file, embedded in a PNG image's "mxfile" text chunk
//   0x04  the rest are steps that build a large or deep file (drawio_shapes_builder.h)
// Any other first byte: the bytes are the file as it stands (plain .drawio/.xml, or a real
// .drawio.svg or .drawio.png).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/inprocess_host.h"
#include "drawio_shapes_builder.h"
#include "run_in_memory.h"

namespace {

// As draw.io's encodeURIComponent: every byte but the unreserved ones as %XX.
std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' ||
        c == '*' || c == '\'' || c == '(' || c == ')') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string DeflatedRaw(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    std::abort();
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string Base64(std::string_view data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const auto byte = [&data](std::size_t k) -> std::uint32_t {
      return static_cast<std::uint8_t>(data[k]);
    };
    std::uint32_t group = byte(i) << 16;
    if (i + 1 < data.size()) group |= byte(i + 1) << 8;
    if (i + 2 < data.size()) group |= byte(i + 2);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string XmlAttributeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A PNG of just the signature, the text chunk and the end; the reader looks no further.
std::string PngWith(std::string_view drawio) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  const std::string text = std::string("mxfile", 6) + '\0' + PercentEncoded(drawio);
  AppendBigEndian(out, static_cast<std::uint32_t>(text.size()));
  out += "tEXt" + text;
  AppendBigEndian(out, 0);  // the checksum, which the reader does not check
  AppendBigEndian(out, 0);
  out += "IEND";
  AppendBigEndian(out, 0);
  return out;
}

struct Container {
  std::string bytes;
  const char* name;
};

Container Wrapped(std::string_view input) {
  const std::string_view rest = input.empty() ? input : input.substr(1);
  switch (input.empty() ? 0 : input.front()) {
    case 1:
      return {"<mxfile><diagram name=\"P\">" + Base64(DeflatedRaw(PercentEncoded(rest))) +
                  "</diagram></mxfile>",
              "fuzz.drawio"};
    case 2:
      return {
          "<svg xmlns=\"http://www.w3.org/2000/svg\" content=\"" + XmlAttributeText(rest) + "\"/>",
          "fuzz.drawio.svg"};
    case 3:
      return {PngWith(rest), "fuzz.drawio.png"};
    case 4:
      return {tw::fuzz::DrawioBuilder().Build(rest), "fuzz.drawio"};
    default:
      return {std::string(input), "fuzz.drawio"};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Container file = Wrapped(std::string_view(reinterpret_cast<const char*>(data), size));
  drafton::DrawingData drawing;
  try {
    drawing = drafton::ReadDrawioText(file.bytes, file.name);
  } catch (const drafton::DrawingError&) {
    return 0;
  }
  // Every shape of a drawing from draw.io names its cell.
  const drafton::SourceCells cells(drawing);
  for (const auto& page : drawing.pages) {
    for (const auto& shape : page.shapes) {
      if (!shape.Geometry().sourceId.empty() && cells.Describe(shape.name).empty()) std::abort();
    }
  }
  auto app = std::make_shared<drafton::InProcessApplication>();
  app->Open(std::move(drawing));
  tw::fuzz::RunInMemory(app, size % 2 == 1);
  return 0;
}
