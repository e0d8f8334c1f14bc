/*
 * Tests ParseWholeNumber: text made only of an optional sign and decimal digits, with no blanks or
 * other characters, whose value fits in an int. Anything else, including empty text or a lone
 * sign, gives nullopt.
 */
#include "core/WholeNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane;

TEST(WholeNumber, AcceptsOnlySignAndDigits) {
    struct Case {
        std::string text;
        std::optional<int> value;
        const char* what;
    } cases[] = {
        {"12", 12, "digits"},
        {"-7", -7, "negative"},
        {"+3", 3, "plus sign"},
        {"007", 7, "leading zeros"},
        {"-2147483648", -2147483647 - 1, "smallest int"},
        {"2147483647", 2147483647, "largest int"},
        {"2147483648", std::nullopt, "past int range"},
        {"99999999999999999999", std::nullopt, "far past any range"},
        {"", std::nullopt, "empty edit"},
        {"-", std::nullopt, "sign alone"},
        {"3a", std::nullopt, "trailing letter"},
        {"1;5", std::nullopt, "field separator"},
        {" 4", std::nullopt, "leading blank"},
        {"4 ", std::nullopt, "trailing blank"},
        {"1.5", std::nullopt, "decimal point"},
        {"1e3", std::nullopt, "exponent"},
        {"+-3", std::nullopt, "two signs"},
        {"4]", std::nullopt, "closing bracket"},
    };
    // The text is the message, so a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.what;
}
