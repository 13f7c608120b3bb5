#pragma once

#include <optional>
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

// Reads a plain label (HTML made plain already). `hasModel`: the part's kind names a model,
// so a word after the designation that is not a value is the model's name.
PartLabel ReadPartLabel(std::string_view label, bool hasModel);

// A value as SPICE reads it, when `text` is one: "10 kΩ" gives "10k", "1MΩ" "1Meg", "4k7"
// "4.7k", "100nF" "100n", "{2*R}" and "SIN(0 1 1k)" themselves.
std::optional<std::string> SpiceValue(std::string_view text);

// Math text as its plain text: "$R_1$" gives "R1", "\(V_{in}\)" "Vin"; other text unchanged.
std::string PlainMath(std::string_view text);

// True when the text reads as a net's name: letters, digits, '_', '+', '-' (at least one
// letter or digit).
bool IsNetName(std::string_view text);

// True when the label reads as a designation and/or a value (a free text that may label a
// part): nothing of it is left as a description.
bool ReadsAsPartLabel(std::string_view label);

}  // namespace drafton::drawio
