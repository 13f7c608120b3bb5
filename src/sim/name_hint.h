#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw::sim {

// The closest of `names` to `asked`, letter case ignored: a name whose part after its
// element prefix is `asked` ("V_V1" for "V1"), else the one fewest edits away; empty when
// there are no names.
std::string ClosestName(std::string_view asked, const std::vector<std::string>& names);

// The detail for a name the circuit lacks: "V1; the circuit's sources are V_V1, V_V2.
// Did you mean V_V1?" with `what` the kind of name listed ("sources", "nodes"). At most
// 20 names are listed, and how many more there are.
std::string UnknownNameDetail(std::string_view asked, const std::vector<std::string>& names,
                              std::string_view what);

}  // namespace tw::sim
