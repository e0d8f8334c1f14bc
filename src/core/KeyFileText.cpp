/*
 * Turns a key file's bytes into lines and back: LoadKeyFileLines reads the file through
 * ReadKeySetFile and passes its bytes to SplitKeyFileLines, and JoinCrLf rebuilds a header block
 * from a range of lines.
 */
#include "core/KeyFileText.h"

#include "platform/files/KeySetFile.h"

namespace tolvane {

std::vector<std::string> SplitKeyFileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false; // characters seen since the last line break
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // A CR with an LF right after it is one break, so "a\r\nb" gives "a" and "b", not an
            // empty line between them.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    // "a\n" gives only "a", while "a\n\n" gives "a" and "".
    if (open)
        lines.push_back(std::move(line));
    return lines;
}

std::optional<std::vector<std::string>> LoadKeyFileLines(const std::filesystem::path& path,
                                                         std::string* why) {
    const FileBytes file = ReadKeySetFile(path, KeySetFileKind::KeyFile);
    if (!file.ok()) {
        if (why != nullptr)
            *why = file.why;
        return std::nullopt;
    }
    return SplitKeyFileLines(file.bytes);
}

std::string JoinCrLf(const std::vector<std::string>& lines, size_t first, size_t last) {
    std::string out;
    // `last` is inclusive and clipped to the list's end, so when `first` is past either of them
    // the result is empty.
    for (size_t i = first; i <= last && i < lines.size(); ++i) {
        if (i != first)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}

} // namespace tolvane
