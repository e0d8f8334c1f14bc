/*
 * Tests for ResolveTextPath, which turns a key file's Windows-style text path into a path on this
 * system, against a small tree made fresh for each test. Each step of the text is matched to an
 * existing entry regardless of letter case, and a step with no match is kept as written. A drive
 * letter is looked up through the DriveLookup passed in, or, when none is passed, through an
 * environment variable per letter. Texts that name no place the lookup knows come back refused,
 * with an error that starts with "error, ".
 */
#include "core/TextPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

struct TempTree : ::testing::Test {
    fs::path root;
    void SetUp() override {
        // The process id keeps concurrent runs apart, and remove_all clears what an earlier run
        // with the same id left behind.
        root = fs::temp_directory_path() / ("tolvane-textpath-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "start" / "1 Pictures");
        fs::create_directories(root / "cdrive" / "Program Files" / "AutoHotkey");
        std::ofstream(root / "start" / "1 Pictures" / "Key1.PNG") << "x";
        std::ofstream(root / "start" / "1 Pictures" / "exact.png") << "x";
        // Two files that differ only in case give one text two matches; "Exact.png" must pick
        // EXACT.png because 'E' (0x45) sorts before 'e' (0x65).
        std::ofstream(root / "start" / "1 Pictures" / "EXACT.png") << "x";
        std::ofstream(root / "start" / "1 Pictures" / "caf\xC3\xA9.png") << "x"; // UTF-8
        std::ofstream(root / "cdrive" / "Program Files" / "AutoHotkey" / "AutoHotkey.exe") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
};

} // namespace

TEST_F(TempTree, ResolvesLikeTheSystemTheKeySetWasMadeOn) {
    const fs::path start = root / "start";
    // 'D' maps to a relative folder, which the cases expect to be taken below start: "D:\x.txt"
    // gives start/rel/x.txt.
    std::map<char, std::string> mapped = {{'C', (root / "cdrive").string()}, {'D', "rel"}};
    // Unmapped letters give nullopt, so "E:\..." is refused.
    DriveLookup drives = [&](char c) -> std::optional<std::string> {
        auto it = mapped.find(c);
        return it == mapped.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    struct Case {
        std::string text;
        fs::path want; // empty: refused
    } cases[] = {
        {"1 pictures\\key1.png", start / "1 Pictures" / "Key1.PNG"},
        {"1 Pictures\\exact.png", start / "1 Pictures" / "exact.png"},
        {"1 pictures\\Exact.png", start / "1 Pictures" / "EXACT.png"}, // first in name order
        {"1 pictures\\new.png", start / "1 Pictures" / "new.png"},     // to be made
        // The key file's Latin-1 name finds the file system's UTF-8 spelling of it.
        {"1 pictures\\caf\xE9.png", start / "1 Pictures" / "caf\xC3\xA9.png"},
        {"1 pictures\\CAF\xC9.PNG", start / "1 Pictures" / "caf\xC3\xA9.png"},
        {"1 pictures\\caf\xE8.png", start / "1 Pictures" / "caf\xE8.png"}, // another letter
        {"nothere\\Key1.png", start / "nothere" / "Key1.png"},
        {(start / "1 PICTURES/KEY1.png").string(), start / "1 Pictures" / "Key1.PNG"},
        {"c:\\program files\\autohotkey\\AUTOHOTKEY.EXE",
         root / "cdrive" / "Program Files" / "AutoHotkey" / "AutoHotkey.exe"},
        {"C:/Program Files/AutoHotkey/AutoHotkey.exe",
         root / "cdrive" / "Program Files" / "AutoHotkey" / "AutoHotkey.exe"},
        {"D:\\x.txt", start / "rel" / "x.txt"},
        {"E:\\Program Files\\x.exe", {}},
        {"\\\\server\\share\\x", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TextPathResult r = ResolveTextPath(c.text, start, drives);
        if (c.want.empty()) {
            EXPECT_FALSE(r.ok()) << c.text;
            // rfind with position 0 can only match at index 0, so this is a starts-with test.
            EXPECT_EQ(r.error.rfind("error, ", 0), 0u) << r.error;
        } else {
            EXPECT_TRUE(r.ok()) << c.text << ": " << r.error;
            EXPECT_EQ(r.path, c.want) << c.text;
        }
    }
}

TEST_F(TempTree, DriveMappingComesFromTheEnvironment) {
    const fs::path start = root / "start";
    ::unsetenv("TOLVANE_DRIVE_C");
    // With the variable unset, drive C has no mapping, so the text is refused.
    EXPECT_FALSE(ResolveTextPath("C:\\Program Files", start).ok());
    ::setenv("TOLVANE_DRIVE_C", (root / "cdrive").c_str(), 1);
    TextPathResult r = ResolveTextPath("C:\\program files", start);
    ::unsetenv("TOLVANE_DRIVE_C");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, root / "cdrive" / "Program Files");
}
