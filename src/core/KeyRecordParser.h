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

// The file a record's script is written to in the work directory: "key<N>" followed by the
// record's script extension, or for the end record (the start script) the key set's name
// followed by it.
std::string ScriptFileName(const KeyRecord& record, const std::string& keySetName);

// Why a record with this picture line cannot stand where it is: the end record's picture line
// is what ends the key file, so the end record must keep it and no other record may take it.
std::optional<std::string> EndRecordPictureRefusal(const std::string& pictureLine, bool endRecord);

// Records from `firstLine` on. Throws KeyFileError(MsgRecordsFailed) when the file ends before
// an end record, a block has no "<<<", there are more records than the key table holds, a
// fields line has more values than a key has columns, or a script extension would name a file
// outside the work directory ("/" or a NUL byte in it). When the file ends too soon or a block
// never ends, the detail also names the mistyped block marker that led the reading astray, if
// one did (FindMarkerSlips).
std::vector<KeyRecord> ParseKeyRecords(const std::vector<std::string>& lines,
                                       size_t firstLine = 15);

// A line meant as the block marker `marker` (">>>" or "<<<") that is not it: two or more of the
// marker's character with nothing but blanks and tabs around them ("<<", "<<<<", " <<<"). Such
// a line counts only where it led the reading astray: a script may hold "<<" of its own.
bool NearMissOf(const std::string& line, const std::string& marker);

// Whether a record begins at `first`, looking no farther than `end` (exclusive): `first` is the
// end record's picture line, or three lines on stands a fields line that reaches the shape kind
// (value 11) with a number there. Script text hardly ever has ten separators before a number.
bool RecordBeginsAt(const std::vector<std::string>& lines, size_t first, size_t end);

// A mistyped block marker that led the reading astray, as the reading went:
// - a "<<<" mistyped inside a script, followed (after the line the writer leaves empty) by what
//   begins a record: the script ran on to a later "<<<" (or to the file's end) and took in the
//   records between;
// - a ">>>" mistyped on the line where a block starts, where the lines after it do not begin a
//   record: the record got no script, and its script lines were read as the next records.
// A near miss anywhere else is script text or a free line, and no slip.
struct MarkerSlip {
    int key = 0;           // the record the marker belonged to
    size_t line = 0;       // the mistyped line's index in the file
    bool blockEnd = false; // a "<<<" mistyped; else a ">>>"
    size_t ranTo = 0;      // blockEnd: index of the "<<<" that ended the script (0: none did)
};
std::vector<MarkerSlip> FindMarkerSlips(const std::vector<KeyRecord>& records,
                                        const std::vector<std::string>& lines);
// What a slip did, for a message: its key and what the reading made of it ("key 1's script
// does not end"), and, after the line is named, why (""<<" is not "<<<", so ...").
std::string SlipSummary(const MarkerSlip& slip);
std::string SlipWhy(const MarkerSlip& slip, const std::vector<std::string>& lines);

// A text of the key file as a message quotes it: in double quotes, cut after 60 characters (its
// control characters are escaped where every message passes, ShowMessage).
std::string QuotedFileText(const std::string& text);

// The name a key's picture gives its hint: the file name after the last folder separator, less
// its last four characters (the extension); empty for names of four characters or fewer.
std::string HintFromPicture(const std::string& pictureLine);
// A path's file name without its folders ("\" or "/" both separate folders).
std::string FileNameOf(const std::string& path);

} // namespace tolvane
