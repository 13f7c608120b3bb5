#pragma once

#include <vector>

#include "drafton/drawio/annotation_layer.h"
#include "findings/run_findings.h"

namespace tw::findings {

// The layer's marks: each net's name (and voltage) beside one of its wires, each element's
// current and each voltmeter's reading, the shapes each warning named outlined in the
// warning's colour, the wire ends joined by geometry, and each drawing check's verdict.
std::vector<drafton::drawio::AnnotationMark> MarksOf(const RunFindings& findings);

}  // namespace tw::findings
