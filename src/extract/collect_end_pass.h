#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "run/host.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw::collect {

// A shape of ShapeList that entered no collection, with its 1-based place in the list.
struct UnusedShape {
  std::int32_t index;
  std::shared_ptr<host::Shape> shape;
};

// The end pass of error checking: leaves selected exactly the shapes of ShapeList that
// entered no collection and asks whether to go on when there is one. `unused` is needed only when
// ShapeList is the member list of a selected group.
StageOutcome RunEndPass(RunContext& ctx, const std::vector<UnusedShape>& unused);

// Quotes a shape's name for a message: Shape "Resistor.2".
std::string ShapeLabel(const std::string& name);

}  // namespace tw::collect
