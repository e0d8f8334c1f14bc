// The layers, kept by the build: a file includes only from its own layer or one below.
//   src/platform < src/forms < src/core < src/interaction, src/editor < src/channel < src/app
// interaction and editor stand side by side and never include each other; src/main.cpp is the
// program entry, at the top. A tool (tools/<name>) includes its own folder and src/platform
// only: the tools run beside the program and share its platform layers, nothing above them.
#include "rules/SourceTree.h"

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

// The includes of a file that name a file of ours, resolved the way the compiler finds them,
// each as a path relative to `root`. A quoted include is looked for beside the file first, then
// below src/; one found in neither place comes back as written, below src/. An include in angle
// brackets skips the file's own folder: below src/, or in a tool's own folder (its include path);
// one found in neither is a system or library header and is left out.
std::vector<std::string> OwnIncludes(const fs::path& root, const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    const std::optional<Place> place = PlaceOf(fs::relative(file, root).generic_string());
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include))
            continue;
        const fs::path written = m[2].str();
        fs::path target;
        if (m[1] == "\"") {
            const fs::path beside = file.parent_path() / written;
            target = fs::exists(beside) ? beside : root / "src" / written;
        } else if (fs::exists(root / "src" / written)) {
            target = root / "src" / written;
        } else if (place && place->tool && fs::exists(root / place->name / written)) {
            target = root / place->name / written;
        } else {
            continue;
        }
        out.push_back(fs::relative(target.lexically_normal(), root).generic_string());
    }
    return out;
}

// Every include below root/src and root/tools that breaks the rule, one line each; `checked`
// counts the includes looked at.
std::vector<std::string> LayerFaults(const fs::path& root, int& checked) {
    std::vector<std::string> faults;
    tolvane::test::ForEachOwnSource(root, [&](const fs::path& file, const std::string& from) {
        for (const std::string& to : OwnIncludes(root, file)) {
            ++checked;
            if (std::string why = Fault(from, to); !why.empty())
                faults.push_back(from + " includes " + to + ": " + why);
        }
    });
    return faults;
}

// A source tree of its own in a temporary folder, removed afterwards.
class ScratchTree {
public:
    ScratchTree() {
        std::string pattern = (fs::temp_directory_path() / "tolvane-layers-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
    }
    ~ScratchTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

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

TEST(Layers, BothIncludeFormsAreRead) {
    struct Case {
        const char* from;
        const char* line;
        const char* fault; // the include the walk reports, or "" for none
        const char* what;
    } cases[] = {
        {"src/core/A.cpp", "#include \"channel/B.h\"", "src/channel/B.h", "quoted, upward"},
        {"src/core/A.cpp", "#include <channel/B.h>", "src/channel/B.h", "angle brackets, upward"},
        {"src/core/A.cpp", "  #  include <channel/B.h>", "src/channel/B.h", "spaced directive"},
        {"src/core/A.cpp", "#include <platform/ui/B.h>", "", "angle brackets, downward"},
        {"src/core/A.cpp", "#include <vector>", "", "a standard header"},
        {"src/core/A.cpp", "#include <QWidget>", "", "a library header"},
        {"tools/ahk/A.cpp", "#include <C.h>", "", "a tool's own folder in angle brackets"},
        {"tools/ahk/A.cpp", "#include <core/B.h>", "src/core/B.h", "a tool into core"},
    };
    for (const Case& c : cases) {
        ScratchTree tree;
        for (const char* header :
             {"src/channel/B.h", "src/core/B.h", "src/platform/ui/B.h", "tools/ahk/C.h"})
            tree.Write(header, "#pragma once\n");
        tree.Write(c.from, std::string(c.line) + "\n");
        int checked = 0;
        std::vector<std::string> found; // each fault up to its reason
        for (const std::string& f : LayerFaults(tree.root(), checked))
            found.push_back(f.substr(0, f.find(':')));
        std::vector<std::string> want;
        if (*c.fault)
            want.push_back(std::string(c.from) + " includes " + c.fault);
        EXPECT_EQ(found, want) << c.what;
    }
}

TEST(Layers, EveryIncludeOfTheProgramAndTheToolsRunsDown) {
    const fs::path root = tolvane::test::SourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "src")) << root;
    int checked = 0;
    const std::vector<std::string> faults = LayerFaults(root, checked);
    // A walk that found nothing would pass every rule.
    EXPECT_GT(checked, 500);
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

} // namespace
