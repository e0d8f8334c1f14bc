#pragma once
// The records of a key file, from line 15 on, up to and including the end record. Parsing is
// pure: it checks the whole file before anything is stored or written, so a broken file never
// leaves half a key set behind.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane {

// The start-up messages of the record reader, exactly as the user sees them.
inline constexpr const char* MsgRecordsFailed = "error, in prog or can not find picture file";
inline constexpr const char* MsgCannotOpenFile = "error, in prog, or did not find qb file";
inline constexpr const char* MsgSoundFile = "error, in prog, or did not find sound file";

// The picture line that marks the last record; its script is the key set's start script.
inline constexpr const char* EndRecordPicture = "1 pictures\\none";
inline constexpr const char* ScriptBlockStart = ">>>";
inline constexpr const char* ScriptBlockEnd = "<<<";

// A failure that ends start-up; what() is the message to show. `detail` says why, for logs.
class KeyFileError : public std::runtime_error {
public:
    KeyFileError(const std::string& message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}
    const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

struct KeyRecord {
    int key = 0;       // 1 for the first record
    int firstLine = 0; // index of the picture line in the file
    std::string pictureLine, soundLine, noteLine, fieldsLine, scriptTypeLine;
    std::vector<std::string> fields; // ParseFieldList(fieldsLine)
    std::string scriptExt;           // the first four characters of the script type line
    std::vector<std::string> scriptLines;
    bool hasBlock = false; // the record carried a ">>>" ... "<<<" block
    bool isEnd = false;
};

// Why a record's script type line would be refused: its first four characters become the
// extension of the key's script file in the work directory, so they must not name a file
// outside it ("/" or a NUL byte). Nothing when it may stand.
std::optional<std::string> ScriptTypeRefusal(const std::string& scriptTypeLine);

// Why a record with this picture line cannot stand where it is: the end record's picture line
// is what ends the key file, so the end record must keep it and no other record may take it.
std::optional<std::string> EndRecordPictureRefusal(const std::string& pictureLine, bool endRecord);

// Records from `firstLine` on. Throws KeyFileError(MsgRecordsFailed) when the file ends before
// an end record, a block has no "<<<", there are more records than the key table holds, a
// fields line has more values than a key has columns, or a script extension would name a file
// outside the work directory ("/" or a NUL byte in it).
std::vector<KeyRecord> ParseKeyRecords(const std::vector<std::string>& lines,
                                       size_t firstLine = 15);

// The name a key's picture gives its hint: the file name after the last folder separator, less
// its last four characters (the extension); empty for names of four characters or fewer.
std::string HintFromPicture(const std::string& pictureLine);
// A path's file name without its folders ("\" or "/" both separate folders).
std::string FileNameOf(const std::string& path);

} // namespace tolvane
