/*
 * Builds the help output. AsksForUsage looks for "--help" or "-h" among the arguments, and
 * UsageText names the program by the last component of its path and shows the key file path
 * derived from the full path.
 */
#include "core/ProgramUsage.h"

#include "core/ProgramPaths.h"

#include <algorithm>
#include <filesystem>

namespace tolvane {

bool AsksForUsage(const std::vector<std::string>& arguments) {
    // Any position counts, so "x --help" also asks for the usage.
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string UsageText(const std::string& programPath) {
    const std::string name = std::filesystem::path(programPath).filename().string();
    std::string text;
    text += "usage: ";
    text += name;
    text += " [--help]\n\n";
    text += "Tolvane shows a key set: a window of keys that start scripts. Its key file is named\n"
            "after the program, with \".txt\", and lies beside it; this program reads\n  ";
    // For "/opt/t/tolvane.EXE" this gives "/opt/t/tolvane.txt"; a path without ".exe" just gets
    // ".txt" appended.
    text += KeyFilePathFor(programPath);
    text += "\nA copy of the program under another name, beside its own key file, shows that key "
            "set.\n\n"
            "It needs an X11 display. Its registry values are in the hive named by\n"
            "TOLVANE_REGISTRY (by default $XDG_DATA_HOME/tolvane/registry.sqlite3); a folder\n"
            "named by TOLVANE_DRIVE_C (and so on for other letters) stands for a Windows drive\n"
            "in the key file.\n"
            "Exit status: 0 after the window closed, 1 when start-up failed.\n";
    return text;
}

} // namespace tolvane
