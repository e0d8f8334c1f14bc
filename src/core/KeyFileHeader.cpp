#include "core/KeyFileHeader.h"

#include "core/KeyFileText.h"
#include "core/KeyTable.h"

namespace tolvane {

void StoreHeaderBlocks(const std::vector<std::string>& lines, const std::string& interpreterPath) {
    // Checked before any store, so a short header leaves KeyLines untouched.
    if (lines.size() < static_cast<size_t>(HeaderLineCount))
        throw MissingHeaderLine("the key file ends at line " + std::to_string(lines.size()) +
                                ", inside its header of 15 lines");
    KeyLines(1, LineHeaderTag) = lines[0];
    KeyLines(1, LineFreeLines1To3) = JoinCrLf(lines, 1, 3);
    KeyLines(1, LineFreeLines5To7) = JoinCrLf(lines, 5, 7);
    KeyLines(1, LineWorkDirRoot) = lines[WorkDirRootLineIndex];
    KeyLines(1, LineFreeLines9To11) = JoinCrLf(lines, 9, 11);
    KeyLines(1, LineInterpreterPath) = interpreterPath;
    KeyLines(1, LineFreeLines13To14) = JoinCrLf(lines, 13, 14);
}

} // namespace tolvane
