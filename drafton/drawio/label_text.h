#pragma once

#include <string>
#include <string_view>

namespace drafton::drawio {

// An HTML label as plain text: tags dropped, <br>, <div> and <p> as line breaks,
// entities decoded, &nbsp; as a blank; "R<sub>1</sub>" gives "R1".
std::string PlainFromHtml(std::string_view html);

}  // namespace drafton::drawio
