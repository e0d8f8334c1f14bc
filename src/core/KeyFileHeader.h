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

// KeyLines(1,1) line 0; (1,2) lines 1-3; (1,4) lines 5-7; (1,5) line 8; (1,6) lines 9-11;
// (1,7) `interpreterPath`, the interpreter actually found; (1,8) lines 13-14. Blocks are
// joined by CR LF. Throws MissingHeaderLine when `lines` has fewer than 15 lines; KeyLines is
// then left as it was.
void StoreHeaderBlocks(const std::vector<std::string>& lines, const std::string& interpreterPath);

} // namespace tolvane
