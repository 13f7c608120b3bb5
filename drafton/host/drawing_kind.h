#pragma once

#include <string>
#include <string_view>

namespace drafton {

// What the beginning of a file says it is, before either reader is given it.
enum class DrawingKind {
  kNative,  // JSON text: a Drafton drawing
  kDrawio,  // XML text or a PNG: a draw.io drawing in one of its containers
  kNotADrawing,
};

DrawingKind KindOfContent(std::string_view head);

// Why a file whose head is not a drawing cannot be read, naming the formats that are read and
// what the file holds instead: "empty", a PNG cut inside its signature, or its first bytes
// (escaped). `whole` says that the head is all of the file.
std::string NotADrawingReason(std::string_view head, bool whole);

}  // namespace drafton
