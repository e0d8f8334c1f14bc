// The layers, kept by the build: a file includes only from its own layer or one below.
//   src/platform < src/forms < src/core < src/interaction, src/editor < src/channel < src/app
// interaction and editor stand side by side and never include each other; src/main.cpp is the
// program entry, at the top. A tool (tools/<name>) includes its own folder and src/platform
// only: the tools run beside the program and share its platform layers, nothing above them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A place in the tree that the rules know: a layer of src (with its rank) or a tool's folder.
struct Place {
    std::string name; // "core", "tools/ahk", ...
    int rank = 0;     // src layers only; higher may include lower
    bool tool = false;
};

// The place of `path` (relative to the source root, "/"-separated), or nullopt for a path
// outside src and tools.
std::optional<Place> PlaceOf(const std::string& path) {
    static const std::vector<std::pair<std::string, int>> layers = {
        {"platform", 0}, {"forms", 1},   {"core", 2}, {"interaction", 3},
        {"editor", 3},   {"channel", 4}, {"app", 5},
    };
    if (path.rfind("src/", 0) == 0) {
        const std::string rest = path.substr(4);
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos)
            return Place{"app", 5, false}; // the program entry beside the layers
        const std::string first = rest.substr(0, slash);
        for (const auto& [name, rank] : layers)
            if (name == first)
                return Place{name, rank, false};
        return std::nullopt;
    }
    if (path.rfind("tools/", 0) == 0) {
        const std::size_t slash = path.find('/', 6);
        if (slash == std::string::npos)
            return std::nullopt;
        return Place{path.substr(0, slash), 0, true};
    }
    return std::nullopt;
}

// Empty when `from` may include `to`; otherwise what is wrong. Both paths are relative to
// the source root.
std::string Fault(const std::string& from, const std::string& to) {
    const std::optional<Place> a = PlaceOf(from);
    const std::optional<Place> b = PlaceOf(to);
    if (!a)
        return from + " lies in no layer";
    if (!b)
        return to + " lies in no layer";
    if (a->tool) {
        if (b->name == a->name || b->name == "platform")
            return "";
        return a->name + " may include its own folder and src/platform only, not " + b->name;
    }
    if (b->tool)
        return "src/" + a->name + " may not include a tool (" + b->name + ")";
    if (a->name == b->name || b->rank < a->rank)
        return "";
    if (b->rank == a->rank)
        return a->name + " and " + b->name + " stand side by side and may not include each other";
    return a->name + " may not include " + b->name + ", a layer above it";
}

// The quoted includes of a file, resolved the way the compiler finds them: beside the file
// first, then below src/. Each as a path relative to `root`; an include found in neither
// place comes back as written, below src/.
std::vector<std::string> QuotedIncludes(const fs::path& root, const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include))
            continue;
        const fs::path beside = file.parent_path() / m[1].str();
        const fs::path target = fs::exists(beside) ? beside : root / "src" / fs::path(m[1].str());
        out.push_back(fs::relative(target.lexically_normal(), root).generic_string());
    }
    return out;
}

// ctest names the source tree (see tolvane_test).
fs::path SourceRoot() {
    const char* dir = std::getenv("TOLVANE_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

TEST(Layers, RuleAllowsDownAndRefusesUpAndAcross) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
        const char* what;
    } cases[] = {
        {"src/core/A.cpp", "src/core/B.h", true, "own layer"},
        {"src/platform/ui/A.cpp", "src/platform/files/B.h", true, "platform layers together"},
        {"src/forms/A.cpp", "src/platform/ui/B.h", true, "forms down to platform"},
        {"src/core/A.cpp", "src/forms/B.h", true, "core down to forms"},
        {"src/interaction/A.cpp", "src/core/B.h", true, "interaction down to core"},
        {"src/editor/A.cpp", "src/core/B.h", true, "editor down to core"},
        {"src/channel/A.cpp", "src/interaction/B.h", true, "channel down to interaction"},
        {"src/channel/A.cpp", "src/editor/B.h", true, "channel down to editor"},
        {"src/app/A.cpp", "src/channel/B.h", true, "app down to channel"},
        {"src/main.cpp", "src/app/B.h", true, "the entry down to app"},
        {"src/platform/ui/A.cpp", "src/forms/B.h", false, "platform up to forms"},
        {"src/forms/A.cpp", "src/core/B.h", false, "forms up to core"},
        {"src/core/A.cpp", "src/interaction/B.h", false, "core up to interaction"},
        {"src/interaction/A.cpp", "src/channel/B.h", false, "interaction up to channel"},
        {"src/interaction/A.cpp", "src/editor/B.h", false, "interaction across to editor"},
        {"src/editor/A.cpp", "src/interaction/B.h", false, "editor across to interaction"},
        {"src/channel/A.cpp", "src/app/B.h", false, "channel up to app"},
        {"src/core/A.cpp", "src/misc/B.h", false, "a folder that is no layer"},
        {"src/core/A.cpp", "tools/ahk/B.h", false, "the program into a tool"},
        {"tools/ahk/A.cpp", "tools/ahk/B.h", true, "a tool's own folder"},
        {"tools/ahk/A.cpp", "src/platform/registry/B.h", true, "a tool down to platform"},
        {"tools/ahk/A.cpp", "src/core/B.h", false, "a tool into core"},
        {"tools/reg/A.cpp", "tools/ahk/B.h", false, "a tool into another tool"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fault(c.from, c.to).empty(), c.allowed) << c.what << ": " << Fault(c.from, c.to);
}

TEST(Layers, EveryIncludeOfTheProgramAndTheToolsRunsDown) {
    const fs::path root = SourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "src")) << root;
    std::vector<std::string> faults;
    int checked = 0;
    for (const char* top : {"src", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() ||
                (file.extension() != ".cpp" && file.extension() != ".h"))
                continue;
            const std::string from = fs::relative(file, root).generic_string();
            for (const std::string& to : QuotedIncludes(root, file)) {
                ++checked;
                if (std::string why = Fault(from, to); !why.empty())
                    faults.push_back(from + " includes " + to + ": " + why);
            }
        }
    }
    // A walk that found nothing would pass every rule.
    EXPECT_GT(checked, 500);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

} // namespace
