#include "core/KeyRecordParser.h"

#include "core/FieldList.h"
#include "core/KeyTable.h"

namespace tolvane {
namespace {

[[noreturn]] void fail(const std::string& detail) {
    throw KeyFileError(MsgRecordsFailed, detail);
}

const std::string& lineAt(const std::vector<std::string>& lines, size_t index, int key) {
    if (index >= lines.size())
        fail("the key file ends inside record " + std::to_string(key) +
             " before the end record \"" + EndRecordPicture + "\"");
    return lines[index];
}

} // namespace

std::optional<std::string> ScriptTypeRefusal(const std::string& scriptTypeLine) {
    const std::string ext = scriptTypeLine.substr(0, 4);
    if (ext.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return "the script type \"" + ext + "\" would name a file outside the work directory";
    return std::nullopt;
}

std::optional<std::string> EndRecordPictureRefusal(const std::string& pictureLine, bool endRecord) {
    if (endRecord && pictureLine != EndRecordPicture)
        return std::string("the last record's picture line must stay \"") + EndRecordPicture +
               "\": it ends the key file";
    if (!endRecord && pictureLine == EndRecordPicture)
        return std::string("the picture line \"") + EndRecordPicture +
               "\" ends the key file: only the last record may have it";
    return std::nullopt;
}

std::vector<KeyRecord> ParseKeyRecords(const std::vector<std::string>& lines, size_t firstLine) {
    std::vector<KeyRecord> records;
    size_t s = firstLine;
    for (int k = 1;; ++k) {
        if (k > MaxKeys)
            fail("the key file has more than " + std::to_string(MaxKeys) + " records");
        KeyRecord r;
        r.key = k;
        r.firstLine = static_cast<int>(s);
        r.pictureLine = lineAt(lines, s, k);
        r.soundLine = lineAt(lines, s + 1, k);
        r.noteLine = lineAt(lines, s + 2, k);
        r.fieldsLine = lineAt(lines, s + 3, k);
        r.scriptTypeLine = lineAt(lines, s + 4, k);
        r.fields = ParseFieldList(r.fieldsLine);
        if (r.fields.size() > static_cast<size_t>(MaxColumns))
            fail("the fields line of record " + std::to_string(k) + " (line " +
                 std::to_string(s + 4) + ") has " + std::to_string(r.fields.size()) +
                 " values, more than " + std::to_string(MaxColumns));
        r.scriptExt = r.scriptTypeLine.substr(0, 4);
        if (const std::optional<std::string> why = ScriptTypeRefusal(r.scriptTypeLine))
            fail("record " + std::to_string(k) + " (line " + std::to_string(s + 5) + "): " + *why);
        size_t j = 0;
        if (lineAt(lines, s + 5, k) == ScriptBlockStart) {
            size_t i = s + 6;
            for (;; ++i) {
                if (i >= lines.size())
                    fail("the script block of record " + std::to_string(k) + " (from line " +
                         std::to_string(s + 6) + ") has no \"" + ScriptBlockEnd + "\"");
                if (lines[i] == ScriptBlockEnd)
                    break;
            }
            r.scriptLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(s + 6),
                                 lines.begin() + static_cast<std::ptrdiff_t>(i));
            r.hasBlock = true;
            j = r.scriptLines.size() + 2;
        }
        r.isEnd = r.pictureLine == EndRecordPicture;
        records.push_back(std::move(r));
        if (records.back().isEnd)
            return records;
        s += 6 + j;
    }
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HintFromPicture(const std::string& pictureLine) {
    std::string name = FileNameOf(pictureLine);
    return name.size() <= 4 ? std::string() : name.substr(0, name.size() - 4);
}

} // namespace tolvane
