#pragma once

#include <string_view>

#include "drafton/drawio/library.h"
#include "drafton/model/drawing.h"

namespace drafton::drawio {

// The cells that carry a part's label as read (devices/reading_cells.h): designation,
// value, comment and the rule, for electrical parts; grounds and rails take theirs as names.
void AddPartLabelCells(const Part& part, std::string_view text, ShapeData& shape);

// A wire's or a terminal's label names its net only when it reads as a net name; any other
// text is a description, which names nothing and is noted as a guess.
void AddNetNameCells(std::string_view text, ShapeData& shape);

// One line of what the reader guessed about the shape, in its guess cell.
void AddGuess(ShapeData& shape, std::string_view line);

}  // namespace drafton::drawio
