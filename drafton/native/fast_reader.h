#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drafton/model/drawing.h"

namespace drafton {

// How many bytes of a large array's elements the fast reader parses at once (more when one
// element is larger): simdjson's index and strings for a slice are a few times its size.
inline constexpr std::size_t kFastReadSlice = std::size_t{1} << 18;

// Reads a native drawing in one pass straight into the drawing model, with no tree in
// between. It gives up, returning nothing, at the first thing out of the ordinary (any
// fault the strict reader reports, and a few rare forms it accepts), so that the strict
// reader can run and name the fault and its place. When it gives a drawing, it is the one
// the strict reader gives, and its glue has passed CheckGlueTargets. The text needs no
// padding; `sliceBytes` changes only how much is held at once, never the result.
std::optional<DrawingData> ReadDrawingFast(std::string_view text, const std::string& defaultName,
                                           std::size_t sliceBytes = kFastReadSlice);

// Where the fast reader takes text it does not hold whole from.
class TextPieces {
 public:
  virtual ~TextPieces() = default;
  // Up to `size` of the next bytes into `into`; 0 at the end. What it throws passes through.
  virtual std::size_t Read(char* into, std::size_t size) = 0;
};

// How many bytes of the text the fast reader holds at once when it reads it in pieces (more
// while one element is larger).
inline constexpr std::size_t kFastReadWindow = std::size_t{4} << 20;

// The same, from text read through a window of `windowBytes` that is refilled as it is
// used: the drawing is the one the whole text gives. `sizeHint`, the bytes expected in all,
// sizes the lists.
std::optional<DrawingData> ReadDrawingFast(TextPieces& pieces, std::uint64_t sizeHint,
                                           const std::string& defaultName,
                                           std::size_t sliceBytes = kFastReadSlice,
                                           std::size_t windowBytes = kFastReadWindow);

}  // namespace drafton
