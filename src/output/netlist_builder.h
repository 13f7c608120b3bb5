#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/circuit.h"
#include "run/services.h"
#include "run/string_table.h"

// The netlist's bytes from the resolved model: no files, no clock, no host.
namespace tw {

// The texts the writer recognises shapes by and starts the title with.
struct OutputTexts {
  std::string titleStart;
  std::array<std::string, 5> groundPrefixes;
  std::string capacitor;
  std::string resistor;
  std::string battery;
  std::string dcSource;
  std::string acSource;

  static OutputTexts From(const StringTable& table);
};

// Turns UTF-8 text into the bytes of the file's character set.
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

// Applies the output rules to one element (ground, letter, RT/RB, source value), storing
// a changed designation or value back. Returns the element name, or nothing for a ground.
std::optional<std::string> PrepareElement(Component& component, const OutputTexts& texts);

// One element record: name, gap, node names each followed by a blank, value, CR LF.
// A terminal whose number has no NodeMap is left out.
std::string ElementRecord(std::string_view elementName, const Component& component,
                          const KeyedCollection<NodeMap>& nodeMaps);

// An element's record as it will be written, with the element it comes from.
struct ElementLine {
  const Component* component;
  std::string record;  // with its CR LF
};

// Applies the output rules to every element and makes the records of those written, in
// Components order (grounds write none).
std::vector<ElementLine> BuildElementRecords(Circuit& model, const OutputTexts& texts);

// The whole netlist from the records: title record, header block, element records. Control
// characters of the document's name and the moment are written as blanks. The encoder is
// applied to everything but the header.
std::string AssembleNetlist(const OutputTexts& texts, const NetlistInputs& inputs,
                            const std::vector<ElementLine>& lines, const TextEncoder& encode);

// BuildElementRecords, then AssembleNetlist.
std::string BuildNetlist(Circuit& model, const OutputTexts& texts, const NetlistInputs& inputs,
                         const TextEncoder& encode);

}  // namespace tw
