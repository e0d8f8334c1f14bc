#pragma once
// The one check for a whole number typed by the user or read from a field that goes into a
// command value: an optional sign, then decimal digits, nothing else (no blanks, no decimal
// point, no exponent), within int range. Anything a looser parse would let through ("3a",
// "1;5", "") could add or break the fields of the command it lands in.
#include <optional>
#include <string_view>

namespace tolvane {

std::optional<int> ParseWholeNumber(std::string_view text);

} // namespace tolvane
