#pragma once
// The 15 header lines of a key file: the tag line, free text blocks, the settings line (line
// 4), the work directory root (line 8) and the interpreter path (line 12). Everything but the
// settings line goes back into the file unchanged, so it is kept in key 1's KeyLines.
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane {

inline constexpr int HeaderLineCount = 15;
inline constexpr int SettingsLineIndex = 4;
inline constexpr int WorkDirRootLineIndex = 8;
inline constexpr int InterpreterLineIndex = 12;

// A key file that ends inside its header. Start-up stops without a message on it.
class MissingHeaderLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stores the header in key 1's header columns of KeyLines (see KeyLineColumn), with
// `interpreterPath`, the interpreter actually found, in place of line 12. Blocks are joined by
// CR LF. Throws MissingHeaderLine when `lines` has fewer than 15 lines; KeyLines is
// then left as it was.
void StoreHeaderBlocks(const std::vector<std::string>& lines, const std::string& interpreterPath);

} // namespace tolvane
