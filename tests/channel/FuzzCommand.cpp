// libFuzzer target: any command text parses within its block and converts without a crash.
#include "CommandInvariants.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!tolvane::test::CommandInvariantFailure(text).empty())
        __builtin_trap();
    return 0;
}
