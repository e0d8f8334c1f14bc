// The interpreter: the fixed places first, in order, then the key file's line 12.
#include "core/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

TEST(InterpreterSearch, FirstExistingFileInOrder) {
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable buffer;
    // pattern.data() gives it one.
    std::string pattern = (fs::temp_directory_path() / "tolvane-is-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path first = root / "bin" / "tolvane-ahk";
    const fs::path second = root / "installed" / "tolvane-ahk";
    const fs::path third = root / "Tools" / "Ahk";

    struct Case {
        const char* name;
        bool first, second, third; // which files exist
        bool firstIsFolder;
        std::string line12;
        std::optional<std::string> foundText; // nullopt: none found
        // Whether the line-12 callback ran. The cases expect it to run only when no fixed place
        // holds a regular file.
        bool line12Read;
    };
    const std::string l12 = "tools\\ahk"; // matched without regard to case, "\" as "/"
    const Case cases[] = {
        {"all three", true, true, true, false, l12, first.string(), false},
        {"second and line 12", false, true, true, false, l12, second.string(), false},
        {"line 12 only", false, false, true, false, l12, l12, true},
        {"a folder is no interpreter", false, false, true, true, l12, l12, true},
        {"none", false, false, false, false, l12, std::nullopt, true},
        {"drive path not mapped", false, false, true, false, "C:\\tools\\ahk", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "bin");
        fs::remove_all(root / "installed");
        fs::remove_all(root / "Tools");
        // Each fixed place gets a file only when its case flag is set.
        for (auto [path, on] : {std::pair{first, c.first}, {second, c.second}, {third, c.third}})
            if (on) {
                fs::create_directories(path.parent_path());
                // Writing a single "#" is enough to make the path an existing regular file.
                std::ofstream(path) << "#";
            }
        if (c.firstIsFolder)
            fs::create_directories(first);
        bool read = false;
        std::optional<FoundInterpreter> found = FindInterpreter(
            {first, second},
            [&] {
                read = true;
                return c.line12;
            },
            root);
        EXPECT_EQ(read, c.line12Read);
        ASSERT_EQ(found.has_value(), c.foundText.has_value());
        if (found) {
            EXPECT_EQ(found->text, *c.foundText);
            // Whichever way it was found, the reported path must be a regular file.
            EXPECT_TRUE(fs::is_regular_file(found->path));
        }
    }
    fs::remove_all(root);
}

TEST(InterpreterSearch, BesideTheProgramFirst) {
    // From "/opt/keys/My Set", the first place is the parent folder "/opt/keys" joined with
    // "tolvane-ahk". Only the file name of the second place is pinned.
    const std::vector<fs::path> places = DefaultInterpreterLocations("/opt/keys/My Set");
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places[0], fs::path("/opt/keys/tolvane-ahk"));
    EXPECT_EQ(places[1].filename(), "tolvane-ahk");
}

} // namespace
} // namespace tolvane
