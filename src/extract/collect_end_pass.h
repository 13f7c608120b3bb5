#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extract/collect_job.h"
#include "host/host.h"
#include "run/report.h"

namespace tw::collect {

// A shape of shapeList that entered no collection, with its 1-based place in the list.
struct UnusedShape {
  std::int32_t index;
  std::string name;
};

// Where the collected records' shapes are in shapeList: in the order of components and of
// nodes, the 0-based places of the records' shapes, as collection met them. When not known
// (the model held records before), the end pass looks the shapes up by name on the active
// page.
struct CollectedShapes {
  bool known = false;
  const host::ShapeList* list = nullptr;
  std::vector<std::uint32_t> elements;
  std::vector<std::uint32_t> wires;
};

// The end pass of error checking: leaves selected exactly the shapes of shapeList that
// entered no collection and asks whether to go on when there is one. `unused` is needed only
// when shapeList is the member list of a selected group; `collected` only when it is not.
StageOutcome RunEndPass(const CollectJob& job, const std::vector<UnusedShape>& unused,
                        const CollectedShapes& collected);

// Quotes a shape's name for a message: Shape "Resistor.2".
std::string ShapeLabel(const std::string& name);

}  // namespace tw::collect
