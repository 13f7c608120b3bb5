#pragma once

#include <cstdint>
#include <string>

#include "run/run_context.h"

// The steps of ResolveNodes, in the order it runs them. Each step that can fail returns
// false after it has reported the failure and cleared the continue flag.
namespace tw::resolve {

// Step 1: every element's pins in connection-point order.
void SortPins(RunContext& ctx);
// Step 2: pins that share a connection point are joined through shorts.
void AddSharedPointShorts(RunContext& ctx);
// Steps 3 and 4: one internal number per group of joined shapes, each with its NodeMap.
bool NumberNodes(RunContext& ctx);
// Steps 5 to 7: ground, wire labels and default names.
bool NameNodes(RunContext& ctx);
// Step 8: every element's terminal list.
bool BuildTerminalLists(RunContext& ctx);
// Step 9: three-terminal resistors become two resistors; other resistors lose the slider.
void SplitPotentiometers(RunContext& ctx);

// Step 2 for one element, as written: every pair of pins at one point (quadratic in the
// pins at a point), and in linear time with the same numbering and names.
void JoinSharedPointsPairwise(KeyedCollection<ShortCCT>& shorts, const Component& element);
void JoinSharedPointsByGroups(KeyedCollection<ShortCCT>& shorts, const Component& element);

// Shows the error `textId`, two carriage returns and `detail`, and stops the run.
void Fail(RunContext& ctx, int textId, const std::string& detail);

// Leaves only the shape named `name` selected in Drafton, found at the top of the page or
// inside a group. Does nothing when the shape cannot be found or Drafton fails.
void HighlightShape(RunContext& ctx, const std::string& name);

// Pin counts up to this are handled by the pairwise loops as written; larger elements use
// hashed lookups with the same results.
inline constexpr std::int32_t kPairwisePinLimit = 16;

}  // namespace tw::resolve
