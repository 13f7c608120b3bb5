#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/shipped_models.h"
#include "run/bounded_file.h"
#include "run/report.h"
#include "run/services.h"
#include "run/string_table.h"

// The model cards a netlist carries: which name each D, Q, M or J record writes, and the
// cards and .include lines written after the header.
namespace tw {

// One record's model.
struct ModelUse {
  std::string generic;    // its kind's generic model: one of generic_model's names
  std::string asked;      // the name the drawing gives; empty for the generic model
  std::string shapeName;  // the shape the record comes from, for messages
};

struct ModelCards {
  // By use: the name the record writes. A name that a user's library defines is written
  // as asked; one that a shipped card of the use's kind defines, as the card spells it;
  // any other, the generic model of the use's kind.
  std::vector<std::string> names;
  // What follows the header, lines ended by CR LF: the shipped cards used, each once, in
  // the order of their first use; then an `.include "ABSOLUTE_PATH"` for each library, in
  // the order given. Empty when nothing is used and no library given.
  std::string text;
  // One message for each asked name that no card of its use's kind defines (names that
  // differ only in case are one name), naming the shapes that ask for it, in first-use
  // order.
  std::vector<Message> warnings;
};

// Chooses the models of `uses` from the shipped cards and the user's `libraries` (paths).
// A library is read whole (at most `libraryLimit` bytes, as a header is); its `.model
// NAME` and `.subckt NAME` lines define names, which match in any case, as in SPICE. A
// name a library defines is taken from the library, even where a shipped card has it.
// Stops the run:
// - a library that cannot be read, holds a .control section, or whose absolute path holds
//   a quote or a control character (the message names the file);
// - an asked name holding a blank or a control character (the message names the shape).
// Throws std::invalid_argument for a use whose generic model is none of the ten.
StageOutcome ChooseModelCards(const std::vector<ModelUse>& uses,
                              const std::vector<std::string>& libraries, const StringTable& table,
                              ModelCards& cards, std::uint64_t libraryLimit = kHeaderByteLimit);

}  // namespace tw
