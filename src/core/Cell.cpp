#include "core/Cell.h"

#include "platform/report/Report.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tolvane {

std::optional<double> ParseNumber(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return std::nullopt;
    if (text[b] == '+') {
        ++b;
        if (b == e || text[b] == '-' || text[b] == '+')
            return std::nullopt;
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (ec != std::errc() || ptr != text.data() + e || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string FormatNumber(double value) {
    if (value == 0)
        return "0";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return "0";
    return std::string(buf, ptr);
}

std::string Cell::Text() const {
    if (auto* s = std::get_if<std::string>(&value_))
        return *s;
    if (auto* d = std::get_if<double>(&value_))
        return FormatNumber(*d);
    return {};
}

std::optional<double> Cell::TryNumber() const {
    if (auto* d = std::get_if<double>(&value_))
        return *d;
    if (auto* s = std::get_if<std::string>(&value_))
        return ParseNumber(*s);
    return std::nullopt;
}

double Cell::Number() const {
    if (auto v = TryNumber())
        return *v;
    // An exception's text is read as a C string, where a NUL of the value would end the message:
    // the value is escaped here already, as every message is (escaping twice changes nothing).
    throw ConversionError("\"" + ReportableText(Text()) + "\" is not a valid number");
}

int Cell::Integer() const {
    const double v = std::nearbyint(Number());
    // A number past the integer range (a mistyped "1e30") must not wrap or be undefined.
    if (v < static_cast<double>(std::numeric_limits<int>::min()) ||
        v > static_cast<double>(std::numeric_limits<int>::max()))
        throw ConversionError("\"" + Text() + "\" is not a valid integer");
    return static_cast<int>(v);
}

} // namespace tolvane
