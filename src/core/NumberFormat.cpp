/*
 * Reads a locale's decimal and group separators through a separate numeric-only locale object, so
 * the process's own locale stays untouched; the empty name lets the environment choose.
 */
#include "core/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>

namespace tolvane {

std::optional<NumberFormat> NamedNumberFormat(const char* name) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return std::nullopt;
    NumberFormat format;
    const char* point = nl_langinfo_l(RADIXCHAR, loc);
    const char* group = nl_langinfo_l(THOUSEP, loc);
    format.decimalPoint = point && *point ? point : ".";
    format.thousandsSeparator = group ? group : "";
    // Freed only after both strings were copied into the format, because nl_langinfo_l's results
    // belong to loc.
    freelocale(loc);
    return format;
}

NumberFormat UserNumberFormat() {
    if (std::optional<NumberFormat> format = NamedNumberFormat(""))
        return *format;
    return NumberFormat{};
}

} // namespace tolvane
