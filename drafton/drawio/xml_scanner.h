#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drafton/drawio/page_reader.h"

namespace drafton::drawio::detail {

// The pages of a drawing read straight from its text, in the plain form the editor writes
// (see ScanPages), or nothing when the text is in any other form.
std::optional<ScannedPages> ScanPlainText(std::string_view text, const std::string& source,
                                          const tw::StringTable& texts);

}  // namespace drafton::drawio::detail
