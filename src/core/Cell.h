#pragma once
// One cell of the key table: empty, a text kept exactly as read, or a number. Numbers convert
// with "." as the decimal point whatever the locale.
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace tolvane {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to number with "." as decimal point, blanks around allowed, nothing else after.
std::optional<double> ParseNumber(const std::string& text);
// Shortest text that reads back as the same number ("12", "1.5", "-0.25").
std::string FormatNumber(double value);

class Cell {
public:
    Cell() = default;
    Cell(std::string text) : value_(std::move(text)) {}
    Cell(const char* text) : value_(std::string(text)) {}
    Cell(double number) : value_(number) {}
    Cell(int number) : value_(static_cast<double>(number)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsNumber() const { return std::holds_alternative<double>(value_); }
    bool IsText() const { return std::holds_alternative<std::string>(value_); }

    // The text as stored, or the number formatted; "" when empty.
    std::string Text() const;
    // The number, or the text converted; nullopt when empty or not a number.
    std::optional<double> TryNumber() const;
    // As TryNumber, but throws ConversionError naming the text.
    double Number() const;
    // Number() rounded to the nearest integer (halves to even); throws as Number(), and also
    // for a number outside the int range.
    int Integer() const;

    bool operator==(const Cell&) const = default;

private:
    std::variant<std::monostate, std::string, double> value_;
};

} // namespace tolvane
