/*
 * Splits pending command values into the slots of a CommandArgs block the poller keeps between
 * ticks, then converts single slots to numbers. Failed conversions throw CommandError naming the
 * slot and its text. Whole numbers are parsed by hand and clipped to int. Decimals pass through
 * the user's separators before ParseNumber and are refused beyond float range.
 */
#include "channel/CommandChannel.h"

#include "core/Cell.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// Reuses the slot's buffer: a poller parses the same block again and again.
void store(CommandArgs& block, int slot, std::string_view text) {
    // Slot 10 is the last kept; the caller keeps counting, so every later separator lands here and
    // is dropped.
    if (slot > CommandFieldSlots)
        return; // no room: the rest of a long comment goes nowhere
    std::optional<std::string>& f = block.field[static_cast<std::size_t>(slot)];
    if (f)
        f->assign(text);
    else
        f.emplace(text);
}

// A slot outside 1 to 10 throws std::out_of_range, not CommandError, so it does not take the path
// of a field that fails to convert.
void checkSlot(int slot) {
    if (slot < 1 || slot > CommandFieldSlots)
        throw std::out_of_range("command field " + std::to_string(slot) + " does not exist");
}

std::string describe(int slot, const std::string& text, const char* what) {
    return "field " + std::to_string(slot) + " \"" + text + "\" is not " + what;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // matched again and the loop ends.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

double decimal(int slot, const std::string& text, const NumberFormat& format) {
    const std::optional<double> v = ParseCommandDecimal(text, format);
    if (!v)
        throw CommandError(describe(slot, text, "a number"));
    // The scene keeps single precision, so a value larger than the largest float is refused here
    // rather than passed on.
    if (std::fabs(*v) > std::numeric_limits<float>::max())
        throw CommandError(describe(slot, text, "a number the scene can hold"));
    return *v;
}

} // namespace

bool ParseStringCommand(std::string_view value, CommandArgs& block) {
    if (value.empty() || value[0] != '1')
        return false;
    const std::string_view limited = value.substr(0, std::min(value.size(), CommandTextLimit));
    const std::string_view body = limited.size() > 2 ? limited.substr(2) : std::string_view();
    block.body.assign(body);
    store(block, 1, "1"); // a body without any separator leaves the flag in field 1
    int slot = 1;
    std::size_t start = 0; // the text being collected is body[start, pos)
    for (std::size_t pos = 0; pos < body.size(); ++pos) {
        // Worked example: "1[1;4] //x;" gives body "1;4] //x;", then field 1 "1", field 2 "4" and
        // field 3 "] //x"; field 4 keeps what it held.
        if (body[pos] == ']') {
            store(block, slot++, body.substr(start, pos - start));
            start = pos; // what follows the bracket begins with the bracket
        } else if (body[pos] == ';') {
            store(block, slot++, body.substr(start, pos - start));
            start = pos + 1;
        }
    }
    // Text after the last separator is no field.
    return true;
}

std::optional<double> ParseCommandDecimal(std::string_view text, const NumberFormat& format) {
    std::string s(text);
    // With "." as group separator and "," as decimal separator, "1.000,5" becomes "1000,5" and
    // then "1000.5".
    replaceAll(s, format.thousandsSeparator, "");
    if (format.decimalPoint != ".")
        replaceAll(s, format.decimalPoint, ".");
    return ParseNumber(s);
}

std::optional<int> ParseCommandWhole(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-'))
        negative = text[b++] == '-';
    if (b == e)
        return std::nullopt;
    // Capping v at one past INT_MAX after each digit keeps v * 10 + digit inside long long for any
    // length. "-2147483648" still reaches INT_MIN exactly, while "99999999999" clips to
    // 2147483647.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        v = std::min(limit, v * 10 + (text[i] - '0'));
    }
    if (negative)
        return static_cast<int>(
            std::max(-v, static_cast<long long>(std::numeric_limits<int>::min())));
    return static_cast<int>(std::min(v, static_cast<long long>(std::numeric_limits<int>::max())));
}

int SlotWhole(const CommandArgs& block, int slot) {
    checkSlot(slot);
    const std::optional<std::string>& f = block.field[static_cast<std::size_t>(slot)];
    // A slot never written reads 0, but one the command gave as empty text has no digits and
    // throws.
    if (!f)
        return 0;
    if (std::optional<int> v = ParseCommandWhole(*f))
        return *v;
    throw CommandError(describe(slot, *f, "a whole number"));
}

double SlotDecimal(const CommandArgs& block, int slot, const NumberFormat& format) {
    checkSlot(slot);
    const std::optional<std::string>& f = block.field[static_cast<std::size_t>(slot)];
    return f ? decimal(slot, *f, format) : 0;
}

double SlotDividend(const CommandArgs& block, int slot, const NumberFormat& format) {
    checkSlot(slot);
    const std::optional<std::string>& f = block.field[static_cast<std::size_t>(slot)];
    if (!f)
        throw CommandError("field " + std::to_string(slot) + " is empty");
    return decimal(slot, *f, format);
}

} // namespace tolvane
