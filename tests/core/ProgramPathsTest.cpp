/*
 * These tests check how the program's start name becomes its key file path and key set name.
 * KeyFilePathFor and KeySetNameFor are checked on plain strings. ProgramPathFrom is checked
 * against real files and symbolic links in a temporary directory, with an explicit start directory
 * and PATH value.
 */
#include "core/ProgramPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tolvane;
namespace fs = std::filesystem;

// Only a final ".exe", in any letter case, is swapped for ".txt"; any other name just gets ".txt"
// added. The set name is the key file's name without ".txt", so "/k/.exe" gives an empty name.
TEST(ProgramPaths, KeyFileAndKeySetNames) {
    struct Case {
        std::string program, keyFile, keySet;
    } cases[] = {
        {"/k/My Set", "/k/My Set.txt", "My Set"},
        {"/k/Tolvane.exe", "/k/Tolvane.txt", "Tolvane"},
        {"/k/set.EXE", "/k/set.txt", "set"},
        {"/k/set.Exe", "/k/set.txt", "set"},
        {"/k/a.exe.bin", "/k/a.exe.bin.txt", "a.exe.bin"},
        {"/k.exe/tolvane", "/k.exe/tolvane.txt", "tolvane"},
        {"/k/.exe", "/k/.txt", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyFilePathFor(c.program), c.keyFile) << c.program;
        EXPECT_EQ(KeySetNameFor(KeyFilePathFor(c.program)), c.keySet) << c.program;
    }
}

TEST(ProgramPaths, ProgramPathKeepsTheNameItWasStartedBy) {
    // The process id keeps concurrent runs apart, and remove_all clears anything left from an
    // earlier run.
    const fs::path dir =
        fs::temp_directory_path() / ("tolvane-paths-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path real = dir / "bin" / "tolvane";
    std::ofstream(real) << "#";
    // The file is given execute permission, as a program file would have.
    fs::permissions(real, fs::perms::owner_all);
    fs::create_symlink(real, dir / "bin" / "Other Set");
    fs::create_symlink(dir / "bin", dir / "linkdir");

    struct Case {
        std::string argv0, pathVar, want;
    } cases[] = {
        {"./bin/Other Set", "", (dir / "bin/Other Set").string()},
        {"bin/../bin/tolvane", "", (dir / "bin/../bin/tolvane").string()},
        {(dir / "linkdir/Other Set").string(), "", (dir / "linkdir/Other Set").string()},
        {"Other Set", "/nonexistent:" + (dir / "bin").string(), (dir / "bin/Other Set").string()},
        {"Other Set", "/nonexistent::", (dir / "bin/../bin/Other Set").string()},
    };
    // The fifth case: an empty PATH entry is the start directory; started from bin/../bin.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Only the fifth case starts from bin/../bin, so the empty PATH entry must give that
        // spelling back.
        fs::path start = i == 4 ? dir / "bin/../bin" : dir;
        const std::string program = ProgramPathFrom(c.argv0, start, c.pathVar);
        EXPECT_EQ(program, c.want) << c.argv0;
    }
    // A program found through PATH under a link's name gets its key file beside the link, named
    // after it.
    const std::string linked = ProgramPathFrom("Other Set", dir, (dir / "bin").string());
    EXPECT_EQ(KeyFilePathFor(linked), (dir / "bin/Other Set.txt").string());
    EXPECT_EQ(KeySetNameFor(KeyFilePathFor(linked)), "Other Set");

    // Started through PATH under a link's name: the entry that holds this very program wins
    // over an earlier program of the same name, and the link keeps its name.
    fs::create_directories(dir / "early");
    fs::create_directories(dir / "keys");
    std::ofstream(dir / "early" / "My Keys") << "#";
    fs::permissions(dir / "early" / "My Keys", fs::perms::owner_all);
    // The link points at the running test binary, so this entry, and not the earlier "My Keys",
    // holds the program.
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), dir / "keys" / "My Keys");
    const std::string viaPath =
        ProgramPathFrom("My Keys", dir, (dir / "early").string() + ":" + (dir / "keys").string());
    EXPECT_EQ(viaPath, (dir / "keys/My Keys").string());
    EXPECT_EQ(KeyFilePathFor(viaPath), (dir / "keys/My Keys.txt").string());
    fs::remove_all(dir);
}
