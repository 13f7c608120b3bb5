#include "drafton/wire/wire_annotations.h"

#include "drafton/wire/wire_format.h"

namespace drafton::wire {

std::string EncodeAnnotations(const std::vector<Annotation>& annotations) {
  Writer out;
  out.Var(static_cast<std::uint32_t>(annotations.size()));
  for (const auto& annotation : annotations) {
    out.Var(annotation.shape);
    out.Text(annotation.text);
  }
  return out.Take();
}

std::vector<Annotation> DecodeAnnotations(std::string_view bytes) {
  Reader in(bytes);
  std::vector<Annotation> annotations(in.Count(2));  // an id and a length, a byte each at least
  for (auto& annotation : annotations) {
    annotation.shape = in.Var();
    annotation.text = std::string(in.Text());
  }
  in.End();
  return annotations;
}

}  // namespace drafton::wire
