#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "run/report.h"
#include "run/run_context.h"
#include "run/shape_kinds.h"

// The steps of ResolveNodes, in the order it runs them. Each step that can fail returns
// what stopped the run.
namespace tw::resolve {

// What the steps read and change: the model, the run's options and the reporter.
struct ResolveJob {
  Circuit& model;
  const RunOptions& options;
  const Reporter& report;
};

// Step 1: every element's pins in connection-point order.
void SortPins(Circuit& model);
// Steps 1 and 2: each element's pins sorted, then those that share a connection point
// joined through shorts.
void SortAndJoinPins(Circuit& model);
// Steps 3 and 4: one internal number per group of joined shapes, each with its NodeMap.
StageOutcome NumberNodes(const ResolveJob& job);
// Steps 5 to 7: ground, wire labels and default names.
StageOutcome NameNodes(const ResolveJob& job);
// Within step 6: each supply rail names its net by its label (the folded name joins
// `labels`); the first rail of each name with a voltage keeps "0 DC <volts>" as its value,
// the others none.
StageOutcome NameRails(const ResolveJob& job, std::unordered_set<std::string>& labels);
// Step 8: every element's terminal list.
StageOutcome BuildTerminalLists(const ResolveJob& job);
// Under error checking, after step 8: asks whether to go on when elements are glued at
// fewer points than they need, and when unlabelled nodes reach a single element terminal.
StageOutcome WarnOfLooseEnds(const ResolveJob& job);
// Notes in the model the elements of a kind that needs a value (resistors, capacitors,
// sources, ...) labelled without one; under error checking, after those questions, asks
// whether to go on when there are any.
StageOutcome WarnOfMissingValues(const ResolveJob& job);
// Under error checking, after that question: asks whether to go on when values are not
// SPICE numbers, expressions or source terms, and when ngspice reads a value
// otherwise than it looks ("4k7" as 4k), saying how it reads each.
StageOutcome WarnOfUnreadableValues(const ResolveJob& job);
// Whether the element's kind writes a value from its label, and whether the label gives one
// (what collection appended from the shape's cells aside).
bool NeedsValue(const Component& element, const ShapeKinds& kinds);
bool HasOwnValue(const Component& element);
std::string_view OwnValue(const Component& element);
// Under error checking, after those questions: asks whether to go on when parts are
// written as subcircuit calls, naming each kind (the subcircuit each call needs) once.
StageOutcome WarnOfSubcircuitCalls(const ResolveJob& job);
// Step 9: three-terminal resistors become two resistors; other resistors lose the slider.
void SplitPotentiometers(Circuit& model);

// Step 2 for one element: every pair of pins at one point (quadratic in the pins at a
// point, kept to compare against), and in near-linear time with the same numbering and names.
void JoinSharedPointsPairwise(KeyedCollection<ShortCircuit>& shorts, const Component& element);
void JoinSharedPointsByGroups(KeyedCollection<ShortCircuit>& shorts, const Component& element);

// The error `textId` about `detail` (made visible), a fault of the drawing.
RunStop Fail(const ResolveJob& job, int textId, const std::string& detail);
// The same, with a line that names the shape the detail belongs to.
RunStop Fail(const ResolveJob& job, int textId, const std::string& detail,
             const std::string& shapeName);

// Leaves only the shape named `name` selected in Drafton, found at the top of the page or
// inside a group. Does nothing when the shape cannot be found or Drafton fails.
void HighlightShape(const ResolveJob& job, const std::string& name);

// Pin counts up to this are handled by the pairwise loops as written; larger elements use
// hashed lookups with the same results.
inline constexpr std::size_t kPairwisePinLimit = 16;

}  // namespace tw::resolve
