#pragma once

#include <string>
#include <string_view>

// How the label of a draw.io part is read: as an engineer reads it, never as a stop.
// Native drawings keep their own rule (SplitComponentText); this one is for draw.io only.
namespace drafton::drawio {

struct PartLabel {
  std::string designation;  // empty: the part takes its designation from the shape
  std::string value;        // in SPICE's notation ("1MΩ" is "1Meg"), or a model name
  std::string comment;      // the words that are neither, for a comment line
  std::string rule;         // how it was read ("designation and value", "description", ...)
};

// What the part's kind makes of the words after its designation.
enum class LabelKind {
  kValue,   // one value
  kModel,   // a value, else a word that is not one: the model's name ("Q1 BC547")
  kSource,  // values one after another, frequencies kept with their unit ("1 V 1 kHz")
};

// Reads a plain label (HTML made plain already), for a part of the given kind. Values are
// written in SPICE's notation: "10 kΩ" gives "10k", "1MΩ" "1Meg", "4k7" "4.7k", "100nF"
// "100n"; "{2*R}", "SIN(0 1 1k)" and a turns ratio "1:2" as they are.
PartLabel ReadPartLabel(std::string_view label, LabelKind kind);

// Math text as its plain text: "$R_1$" gives "R1", "\(V_{in}\)" "Vin"; other text unchanged.
std::string PlainMath(std::string_view text);

// True when the text reads as a net's name: letters, digits, '_', '+', '-' (at least one
// letter or digit).
bool IsNetName(std::string_view text);

// True when the label reads as a designation and/or a value (a free text that may label a
// part): nothing of it is left as a description.
bool ReadsAsPartLabel(std::string_view label);

}  // namespace drafton::drawio
