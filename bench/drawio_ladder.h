#pragma once

#include <string>

namespace tw::bench {

// The ladder of MakeLadder drawn in draw.io: the same sections, elements, labels and
// wiring, with geometry (a section every 300 px), waypoint junctions, a rotated shunt
// resistor or a potentiometer with its slider position, a signal ground, and edges glued
// by source and target to named pins. One plain page; nothing selected, so the reader's
// default selection (every symbol and wire) applies.
std::string MakeDrawioLadder(int sections);

}  // namespace tw::bench
