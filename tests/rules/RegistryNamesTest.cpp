// Each registry value name is spelt once in the program, in src/core/RegistryNames.h, and every
// reader and writer takes it from there: a second spelling is how a reader and a writer come to
// disagree by a letter. The rule kept here: no call of the registry layer (Reg...) names its
// value with a literal of its own. The names are also words of the program's texts (the
// settings "AlwaysOnTop", "ShowAxis" share them, captions say "Hidegroup"), so the literals
// themselves cannot be banned. The tests' own literals stay: they state the names the scripts
// use, apart from the program.
#include "rules/SourceTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The Reg... functions called on `line` whose second argument begins with a string literal:
// RegReadInteger(key, "Name", ...). A "//" comment ends the line; the call's arguments are
// read on its own line only, as every call of ours writes its first two.
std::vector<std::string> CallsNamingALiteral(const std::string& line) {
    std::vector<std::string> out;
    const auto skipLiteral = [&line](std::size_t i) { // i at the opening quote; past the close
        for (++i; i < line.size() && line[i] != '"'; ++i)
            if (line[i] == '\\')
                ++i;
        return i + 1;
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, 2, "//") == 0)
            break;
        if (line[i] == '"') {
            i = skipLiteral(i);
            continue;
        }
        const bool wordStart = i == 0 || !(std::isalnum(static_cast<unsigned char>(line[i - 1])) ||
                                           line[i - 1] == '_');
        if (!wordStart || line.compare(i, 3, "Reg") != 0) {
            ++i;
            continue;
        }
        std::size_t j = i + 3;
        while (j < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
            ++j;
        const std::string function = line.substr(i, j - i);
        i = j;
        if (j >= line.size() || line[j] != '(')
            continue;
        // The first argument, to its comma at the call's own depth.
        int depth = 0;
        for (++j; j < line.size(); ++j) {
            if (line[j] == '"') {
                j = skipLiteral(j) - 1;
            } else if (line[j] == '(') {
                ++depth;
            } else if (line[j] == ')') {
                if (depth-- == 0)
                    break;
            } else if (line[j] == ',' && depth == 0) {
                break;
            }
        }
        if (j >= line.size() || line[j] != ',')
            continue;
        ++j;
        while (j < line.size() && line[j] == ' ')
            ++j;
        if (j < line.size() && line[j] == '"')
            out.push_back(function);
    }
    return out;
}

TEST(RegistryNames, ACallNamingItsValueWithALiteralIsFound) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
        const char* what;
    } cases[] = {
        {R"x(RegReadInteger(key_, "Hidewindow", HKEY_CURRENT_USER))x",
         {"RegReadInteger"},
         "a read"},
        {R"x(RegWriteString(KeySetKey(n) + "\\Cam", "ZoomCamScale", t, HKEY_CURRENT_USER);)x",
         {"RegWriteString"},
         "a first argument with a call and a literal"},
        {R"x(RegWriteResetInteger(SoundRequestKey, "autosound", 0, 1);)x",
         {"RegWriteResetInteger"},
         "a reset"},
        {R"x(RegReadInteger(key_, regvalue::Hidewindow, HKEY_CURRENT_USER))x", {}, "a name"},
        {R"x(RegReadString(f(a, "b"), name, HKEY_CURRENT_USER))x", {}, "a literal inside the key"},
        {R"x(// RegReadInteger(key, "quit", HKEY_CURRENT_USER))x", {}, "a comment"},
        {R"x(Show("RegReadInteger(key, \"quit\")");)x", {}, "a call inside a text"},
        {R"x(MyRegRead(key, "quit");)x", {}, "another function's name ending in Reg..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallsNamingALiteral(c.line), c.calls) << c.what;
}

TEST(RegistryNames, NoRegistryCallOfTheProgramSpellsItsValueName) {
    const fs::path root = tolvane::test::SourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "src")) << root;
    int calls = 0;
    tolvane::test::ForEachOwnSource(root, [&calls](const fs::path& file, const std::string& rel) {
        if (rel.rfind("src/platform/registry/", 0) == 0)
            return;
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            calls += line.find("Reg") != std::string::npos;
            for (const std::string& call : CallsNamingALiteral(line))
                ADD_FAILURE() << rel << ":" << n << ": " << call
                              << " names its value with a literal; take the name from "
                                 "src/core/RegistryNames.h";
        }
    });
    // A walk that found nothing would pass the rule.
    EXPECT_GT(calls, 50);
}

} // namespace
