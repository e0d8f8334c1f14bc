/*
 * Turns the key file's lines into key records and explains what went wrong when they do not parse.
 * ParseKeyRecords reads each record as five fixed lines, then a marker line, then an optional
 * ">>>" … "<<<" script block, and stops at the record whose picture line is EndRecordPicture.
 * Every failure throws KeyFileError with a detail. When the reading runs past the last line,
 * failAstray uses NearMissOf, RecordBeginsAt and FindMarkerSlips to find a mistyped marker, and
 * adds SlipSummary and SlipWhy to the detail. Small helpers refuse script types and picture lines,
 * name script files and take a hint from a picture path.
 */
#include "core/KeyRecordParser.h"

#include "core/Cell.h"
#include "core/FieldList.h"
#include "core/KeyTable.h"

#include <algorithm>

namespace tolvane {
namespace {

[[noreturn]] void fail(const std::string& detail) {
    throw KeyFileError(MsgRecordsFailed, detail);
}

// "line 21 of the key file", as the user counts lines.
std::string fileLine(size_t index) {
    return "line " + std::to_string(index + 1) + " of the key file";
}

// A reading that ran out of lines got there through a mistyped marker, if any: `detail` with
// the first slip among the records read so far, or the near miss that should have ended the
// unended block of record `key` from line `blockFrom` on.
[[noreturn]] void failAstray(std::string detail, const std::vector<KeyRecord>& records,
                             const std::vector<std::string>& lines, int key = 0,
                             size_t blockFrom = 0) {
    std::optional<MarkerSlip> slip;
    // The unended block is searched first, and only when `key` is set. Its first near-miss "<<<"
    // from `blockFrom` on becomes the slip, with ranTo 0 because no "<<<" ended that script.
    for (size_t i = blockFrom; key != 0 && i < lines.size() && !slip; ++i)
        if (NearMissOf(lines[i], ScriptBlockEnd))
            slip = MarkerSlip{key, i, true, 0};
    if (!slip) {
        // Otherwise the slip is the first one among the complete records, in record order.
        const std::vector<MarkerSlip> slips = FindMarkerSlips(records, lines);
        if (!slips.empty())
            slip = slips.front();
    }
    if (slip)
        detail +=
            "; " + SlipSummary(*slip) + ", " + fileLine(slip->line) + ": " + SlipWhy(*slip, lines);
    fail(detail);
}

// The index of the line that ends record `r`'s block.
size_t blockEndOf(const KeyRecord& r) {
    // The five fixed lines, the ">>>" line and the script lines come before the "<<<". For
    // example, firstLine 15 with 3 script lines gives 24.
    return static_cast<size_t>(r.firstLine) + 6 + r.scriptLines.size();
}

} // namespace

bool NearMissOf(const std::string& line, const std::string& marker) {
    // An empty marker would leave marker[0] out of range.
    if (line == marker || marker.empty())
        return false;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = line.find_last_not_of(" \t");
    const size_t run = last - first + 1;
    // The run from the first to the last non-blank character must be only marker[0]. For " << ",
    // first is 1 and last is 2, so the run is 2, and the search returns 3, which is past last. A
    // single "<" fails the run check.
    return run >= 2 && line.find_first_not_of(marker[0], first) > last;
}

bool RecordBeginsAt(const std::vector<std::string>& lines, size_t first, size_t end) {
    // Clamping keeps lines[first + 3] inside the vector.
    end = std::min(end, lines.size());
    if (first < end && lines[first] == EndRecordPicture)
        return true;
    if (first + 3 >= end)
        return false;
    const std::vector<std::string> fields = ParseFieldList(lines[first + 3]);
    // ColShapeKind counts fields from 1, hence the -1.
    return fields.size() >= static_cast<size_t>(ColShapeKind) &&
           ParseNumber(fields[ColShapeKind - 1]).has_value();
}

std::vector<MarkerSlip> FindMarkerSlips(const std::vector<KeyRecord>& records,
                                        const std::vector<std::string>& lines) {
    std::vector<MarkerSlip> slips;
    for (const KeyRecord& r : records) {
        const size_t s = static_cast<size_t>(r.firstLine);
        if (r.hasBlock) {
            const size_t end = blockEndOf(r);
            // The loop starts at the first script line. A record must begin two lines after the
            // miss, past the line left empty, and before the "<<<" that ended the block. Only the
            // first such miss per record counts.
            for (size_t m = s + 6; m + 2 < end; ++m) {
                if (NearMissOf(lines[m], ScriptBlockEnd) && RecordBeginsAt(lines, m + 2, end)) {
                    slips.push_back({r.key, m, true, end});
                    break;
                }
            }
        } else if (!r.isEnd && s + 5 < lines.size() && NearMissOf(lines[s + 5], ScriptBlockStart) &&
                   !RecordBeginsAt(lines, s + 6, lines.size())) {
            slips.push_back({r.key, s + 5, false, 0});
        }
    }
    return slips;
}

std::string SlipSummary(const MarkerSlip& slip) {
    return "key " + std::to_string(slip.key) + "'s script does not " +
           (slip.blockEnd ? "end" : "start");
}

std::string SlipWhy(const MarkerSlip& slip, const std::vector<std::string>& lines) {
    const std::string marker = slip.blockEnd ? ScriptBlockEnd : ScriptBlockStart;
    // An index past the file quotes as an empty text.
    std::string why = QuotedFileText(slip.line < lines.size() ? lines[slip.line] : std::string()) +
                      " is not \"" + marker + "\", so ";
    if (!slip.blockEnd)
        return why + "the key has no script and its script's lines were read as the next records";
    if (slip.ranTo == 0)
        return why + "the script runs on to the end of the file";
    return why + "the script runs on to the \"" + ScriptBlockEnd + "\" on " + fileLine(slip.ranTo) +
           " and takes in the record that begins on " + fileLine(slip.line + 2);
}

std::string QuotedFileText(const std::string& text) {
    constexpr size_t limit = 60;
    // A 70-character text keeps its first 60 characters followed by "...".
    const std::string cut = text.size() > limit ? text.substr(0, limit) + "..." : text;
    return "\"" + cut + "\"";
}

std::optional<std::string> ScriptTypeRefusal(const std::string& scriptTypeLine) {
    const std::string ext = scriptTypeLine.substr(0, 4);
    // The two-character construction puts the NUL byte into the set. A plain literal would stop at
    // it.
    if (ext.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return "the script type \"" + ext + "\" would name a file outside the work directory";
    return std::nullopt;
}

std::string ScriptFileName(const KeyRecord& record, const std::string& keySetName) {
    // For example, key 3 gives "key3" followed by its extension.
    return (record.isEnd ? keySetName : "key" + std::to_string(record.key)) + record.scriptExt;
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
        // failAstray gets no key here, so only the records read so far are searched for a slip.
        auto lineAt = [&](size_t index) -> const std::string& {
            if (index >= lines.size())
                failAstray("the key file ends inside record " + std::to_string(k) +
                               " before the end record \"" + EndRecordPicture + "\"",
                           records, lines);
            return lines[index];
        };
        KeyRecord r;
        r.key = k;
        r.firstLine = static_cast<int>(s);
        r.pictureLine = lineAt(s);
        r.soundLine = lineAt(s + 1);
        r.noteLine = lineAt(s + 2);
        r.fieldsLine = lineAt(s + 3);
        r.scriptTypeLine = lineAt(s + 4);
        r.fields = ParseFieldList(r.fieldsLine);
        // Line numbers in messages count from 1, so index s + 3 is reported as s + 4.
        if (r.fields.size() > static_cast<size_t>(MaxColumns))
            fail("the fields line of record " + std::to_string(k) + " (line " +
                 std::to_string(s + 4) + ") has " + std::to_string(r.fields.size()) +
                 " values, more than " + std::to_string(MaxColumns));
        r.scriptExt = r.scriptTypeLine.substr(0, 4);
        if (const std::optional<std::string> why = ScriptTypeRefusal(r.scriptTypeLine))
            fail("record " + std::to_string(k) + " (line " + std::to_string(s + 5) + "): " + *why);
        size_t j = 0;
        // Every record needs its marker line, the end record too, or the reading fails here.
        if (lineAt(s + 5) == ScriptBlockStart) {
            size_t i = s + 6;
            for (;; ++i) {
                if (i >= lines.size())
                    failAstray("the script block of record " + std::to_string(k) + " (from line " +
                                   std::to_string(s + 6) + ") has no \"" + ScriptBlockEnd + "\"",
                               records, lines, k, s + 6);
                // Only an exact "<<<" ends the block. A "<<" inside a script is text.
                if (lines[i] == ScriptBlockEnd)
                    break;
            }
            r.scriptLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(s + 6),
                                 lines.begin() + static_cast<std::ptrdiff_t>(i));
            r.hasBlock = true;
            // The next record starts one line after the "<<<", past the empty line. With s 15 and
            // 3 script lines, the "<<<" is at 24 and the next record starts at 26. Without a
            // block, the next record starts at s + 6.
            j = r.scriptLines.size() + 2;
        }
        // The end record is known only after its block is read, so its start script is kept.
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
    // "pictures\cat.bmp" gives "cat". Its last four characters are dropped whatever they are.
    return name.size() <= 4 ? std::string() : name.substr(0, name.size() - 4);
}

} // namespace tolvane
