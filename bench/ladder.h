#pragma once

#include <string>

#include "drafton/model/drawing.h"

namespace tw::bench {

// A ladder of `sections` sections, each a series resistor from one junction to the next, a
// shunt resistor to its own ground and four wires; every fifth shunt is a potentiometer
// with its slider wired back, every tenth wire carries a label. Eight or nine shapes per
// section; every shape selected.
drafton::DrawingData MakeLadder(int sections);

// Sections that give about `shapes` shapes.
int SectionsForShapes(int shapes);

// The drawing in the native file format.
std::string ToNativeJson(const drafton::DrawingData& drawing);

}  // namespace tw::bench
