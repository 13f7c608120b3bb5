#pragma once

#include <vector>

#include "cli_checks.h"
#include "cli_services.h"
#include "drafton/drawio/annotation_layer.h"
#include "drawing_facts.h"
#include "model/circuit.h"
#include "sim/simulation.h"

namespace tw::cli {

// What a run found, for the annotated copy of its page.
struct RunFindings {
  const PageFacts& page;
  const Circuit& model;
  const sim::Results* operatingPoint = nullptr;  // none: names without voltages or currents
  const std::vector<Warning>& warnings;
  const std::vector<CheckRow>& checks;
  const StringTable& table;
};

// The layer's marks: each net's name (and voltage) beside one of its wires, each element's
// current, the shapes each warning named outlined in the warning's colour, the wire ends
// joined by geometry, and each drawing check's verdict.
std::vector<drafton::drawio::AnnotationMark> MarksOf(const RunFindings& findings);

}  // namespace tw::cli
