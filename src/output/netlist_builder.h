#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devices/device_table.h"
#include "model/circuit.h"
#include "run/services.h"
#include "run/shape_kinds.h"
#include "run/string_table.h"

// The netlist's bytes from the resolved model: no files, no clock, no host.
namespace tw {

// The texts the writer recognises shapes by and starts the title with.
struct OutputTexts {
  std::string titleStart;
  ShapeKinds kinds;
  // The model each D, Q, M or J record writes, by element; none, or an element missing
  // from it: the label's model, else the device's generic one.
  const std::unordered_map<const Component*, std::string>* modelNames = nullptr;

  static OutputTexts From(const StringTable& table);
};

// Turns UTF-8 text into the bytes of the file's character set; an empty one keeps it.
using TextEncoder = std::function<std::string(std::string_view)>;

struct NetlistInputs {
  std::string_view documentName;
  RunMoment moment;
  std::string_view header;  // bytes, copied as they are
};

// Blanks after an element name of `nameLength` characters, up to the next 14-column stop.
// A name that ends on a stop gets a whole zone so that the fields never touch.
std::size_t GapWidth(std::size_t nameLength);

// True when the element is a ground, which writes no record.
bool IsGroundElement(const Component& component, const OutputTexts& texts);

// An element as its record writes it, after the output rules: the element name (letter,
// "_", designation), the designation without an RT_/RB_ half prefix, and the value (a
// source's in "DC ... AC ..." form).
struct WrittenElement {
  std::string name;
  std::string designation;
  std::string value;
  bool operator==(const WrittenElement&) const = default;
};

// The same as views of the element's own texts and the writer's letters, valid while the
// element is: what the records are made of without a string per element.
struct ElementParts {
  std::string_view letter;  // "C", "R", "V", "X", "RT", "RB" or the designation's first character
  std::string_view designation;
  std::array<std::string_view, 4> value;  // written one after the other
  // A MOSFET without a bulk pin: its source node written again as the bulk.
  bool bulkOnSource = false;
  // What a stand-in means, written as a comment line above its record; else empty.
  std::string_view standsFor = {};
  // A voltmeter: the record is a comment line that names the nodes it reads.
  bool reading = false;
  // A waveform made from the label, written after the value pieces (which are then empty).
  std::string computedValue = {};
  // Why no record can stand for the part: the run stops; else empty.
  std::string_view refusal = {};
  // Coupled inductors: three records, the secondary's inductance in `computedValue`.
  bool transformer = false;

  WrittenElement Written() const;
};

// Applies the output rules to one element (ground, letter, RT/RB, source value); the
// element itself stays as it is. Nothing for a ground.
std::optional<ElementParts> ElementPartsOf(const Component& component, const OutputTexts& texts);
std::optional<WrittenElement> PrepareElement(const Component& component, const OutputTexts& texts);

// Sees each element record of one stretch of the elements as it is made, without its
// CR LF; false ends the stretch there.
using RecordCheck = std::function<bool(const Component& component, const ElementParts& parts,
                                       std::string_view body)>;

// How many stretches of the elements the records of this model are made in, a few threads
// taking them in turn: one until there are enough elements for threads to pay.
std::size_t RecordStretches(const Circuit& model);

// A netlist as the pieces it was made in, to be written one after the other.
struct NetlistText {
  std::vector<std::string> pieces;
  std::string Joined() const;
};

// The whole netlist: title record, header block, then the records of the written elements
// in components order (grounds write none). A record is the element name, blanks up to the
// next column stop, the node name of each terminal followed by a blank (a number without a
// NodeMap is left out), the value and CR LF. Control characters of the document's name and
// the moment are written as blanks.
// The elements are cut into as many stretches as there are checks (one when there are
// none), made side by side, each record shown to its stretch's check in order; nothing
// when a check ended its stretch. The encoder is applied to everything but the header; an
// empty one keeps the text as it is (UTF-8), and each stretch is then a piece of its own.
std::optional<NetlistText> ComposeNetlistText(const Circuit& model, const OutputTexts& texts,
                                              const NetlistInputs& inputs,
                                              const TextEncoder& encode,
                                              const std::vector<RecordCheck>& checks);

// The whole netlist with no check on its records.
std::string BuildNetlist(const Circuit& model, const OutputTexts& texts,
                         const NetlistInputs& inputs, const TextEncoder& encode = {});

}  // namespace tw
