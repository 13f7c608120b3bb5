#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers for the UTF-8 texts the model holds. Comparisons are ordinal unless a
// function says otherwise.
namespace tw {

// True when the first characters of `text` equal the whole of `prefix`, exactly.
bool BeginsWith(std::string_view text, std::string_view prefix);

// Trims leading and trailing space characters (code 32 only; tabs and line feeds stay).
std::string TrimSpaces(std::string_view text);

// Case-folded form of a collection key: Latin (ASCII, Latin-1, Latin Extended-A and
// Additional), Greek and Cyrillic capitals become small letters. Two keys are the same
// key when their folded forms are equal.
std::string FoldKey(std::string_view key);

// Orders two texts by their UTF-16 code units, as an ordinal comparison of UTF-16 text
// would. Returns <0, 0 or >0.
int CompareUtf16(std::string_view a, std::string_view b);

// Number of characters (code points) in a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

}  // namespace tw
