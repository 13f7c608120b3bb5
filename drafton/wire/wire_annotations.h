#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text annotations beside shapes, as the viewer's bus interface takes and gives them: a
// count, then each shape's id and its text (drafton/remote/wire_format.h).
namespace drafton::wire {

struct Annotation {
  std::uint32_t shape = 0;
  std::string text;
  bool operator==(const Annotation&) const = default;
};

std::string EncodeAnnotations(const std::vector<Annotation>& annotations);
// Throws WireError when the bytes do not hold a list of annotations.
std::vector<Annotation> DecodeAnnotations(std::string_view bytes);

}  // namespace drafton::wire
