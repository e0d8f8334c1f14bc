#pragma once
// The text of a REG_DWORD as scripts and people write it. Every tool that stores a DWORD from
// text (the registry tool's `add /d`, the interpreter's RegWrite) reads it here, so a value one
// of them refuses is refused by the other too.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

// Decimal or "0x" hex, with an optional "+" or "-", blanks and tabs around it ignored; no text
// at all is 0. A negative number down to -2147483648 is its two's complement, as the program
// reads DWORDs back as signed 32-bit integers. Anything else, and any number that does not fit
// 32 bits, is refused (nullopt) instead of being cut to its low bits.
std::optional<uint32_t> ParseDwordText(std::string_view text);

} // namespace tolvane
