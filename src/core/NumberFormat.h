#pragma once
// How the user writes decimal numbers, from the locale the user's environment names. Commands
// from scripts read numbers in it, and the design window shows its angles in it.
#include <optional>
#include <string>

namespace tolvane {

// The decimal separator and the digit-group separator (either may be more than one byte; the
// group separator may be empty).
struct NumberFormat {
    std::string decimalPoint = ".";
    std::string thousandsSeparator;
    bool operator==(const NumberFormat&) const = default;
};

// The numeric conventions of the locale the user's environment names (LC_ALL, then
// LC_NUMERIC, then LANG), whatever the process's own locale is; "C" ("." and no group
// separator) when none is named or it is not installed.
NumberFormat UserNumberFormat();
// The locale called `name` ("de_DE.UTF-8", "C", ...), or nullopt when it is not installed.
std::optional<NumberFormat> NamedNumberFormat(const char* name);

} // namespace tolvane
