#pragma once

#include <string_view>

// The cells in which the draw.io reader hands the run what it read in a drawing as an
// engineer reads it. Native drawings have none of them, and keep their own label rule.
namespace tw::devices {

// A part's label as read: its designation (empty: the shape's own), its value in SPICE's
// notation (or model name), the words that are neither (a comment line above the record)
// and how the label was read ("designation and value", "value alone", ...). The first three
// are left out where the native rule reads the label alike; the rule is always there.
inline constexpr std::string_view kDesignationCell = "User.Designation.Value";
inline constexpr std::string_view kValueCell = "User.Value.Value";
inline constexpr std::string_view kCommentCell = "User.Comment.Value";
inline constexpr std::string_view kLabelRuleCell = "User.LabelRule.Value";

// A wire's or a terminal's net name where it differs from its text: empty when the text
// is a description and names nothing.
inline constexpr std::string_view kNetNameCell = "User.NetName.Value";

// What the reader guessed about a shape beyond draw.io's own glue (a connection it made,
// and the distance; a label it took as a description), one line each.
inline constexpr std::string_view kGuessCell = "User.Guess.Value";

}  // namespace tw::devices
