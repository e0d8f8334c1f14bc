/*
 * Checks parsed key records for faults that let start-up go on, and formats them for one message
 * box. KeyRecordFaults adds a fault for each marker slip from FindMarkerSlips. It then checks
 * fields and scripts only for records that were not read astray, are not the end record, have a
 * picture or sound line and are not placeholders. Finally it sorts by line. RecordsReadAstray
 * gives the per-record astray flags. FaultsBoxText packs whole fault texts under a character
 * limit.
 */
#include "core/KeyFileFaults.h"

#include "core/Cell.h"
#include "core/KeyTable.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

std::string keyName(int key) {
    return "key " + std::to_string(key);
}

std::string values(size_t count) {
    return std::to_string(count) + (count == 1 ? " value" : " values");
}

// A key that is left out of the scene on purpose: its own fields line names shape kind 0.
bool placeholder(const KeyRecord& r) {
    // Fields are zero-based, so value ColShapeKind is at ColShapeKind - 1; a kind that is no
    // number gives an empty optional and is no placeholder.
    return r.fields.size() >= static_cast<size_t>(ColShapeKind) &&
           ParseNumber(r.fields[ColShapeKind - 1]) == 0.0;
}

bool shapeKindOfAShape(double kind) {
    // Both ends are included and the kind must be whole: 3 passes, while 3.5 and 7 fail.
    return kind >= static_cast<double>(ShapePlane) && kind <= static_cast<double>(ShapeActor) &&
           kind == std::trunc(kind);
}

// Started as a program, a script file runs only when it begins with "#!".
bool startsAsProgram(const KeyRecord& r) {
    return !r.scriptLines.empty() && r.scriptLines.front().starts_with("#!");
}

void addKeyFaults(const KeyRecord& r, std::vector<KeyFileFault>& faults) {
    const size_t fieldsLine = static_cast<size_t>(r.firstLine) + 3;
    const std::string cannotBeBuilt = "error, " + keyName(r.key) + " cannot be built";
    if (r.fields.size() < static_cast<size_t>(CommonFieldCount)) {
        faults.push_back({fieldsLine, cannotBeBuilt,
                          ": its fields line holds " + values(r.fields.size()) +
                              ", where every shape needs at least " +
                              std::to_string(CommonFieldCount)});
    } else {
        const std::string& kindText = r.fields[ColShapeKind - 1];
        const std::optional<double> kind = ParseNumber(kindText);
        if (kind && !shapeKindOfAShape(*kind)) {
            // The quoted text loses its first and last character before it is put into the
            // message.
            const std::string shown = QuotedFileText(kindText);
            faults.push_back(
                {fieldsLine, cannotBeBuilt,
                 ", value " + std::to_string(ColShapeKind) + ": shape kind " +
                     shown.substr(1, shown.size() - 2) +
                     ": 1 to 6 (1 plane, 2 disk, 3 cube, 4 sphere, 5 cylinder, 6 mesh)"});
        }
    }
    if (r.scriptExt != ".ahk" && !startsAsProgram(r))
        faults.push_back({static_cast<size_t>(r.firstLine) + 4,
                          "error, " + keyName(r.key) + "'s script cannot start",
                          ": script type " + QuotedFileText(r.scriptExt) +
                              ": a script of type \".ahk\" is run by the interpreter; any "
                              "other type is started as a program and must begin with \"#!\""});
}

std::string fileLine(size_t index, const std::string& keyFilePath) {
    return "line " + std::to_string(index + 1) + " of \"" + keyFilePath + "\"";
}

} // namespace

std::vector<bool> RecordsReadAstray(const std::vector<KeyRecord>& records,
                                    const std::vector<std::string>& lines) {
    std::vector<bool> astray(records.size(), false);
    const std::vector<MarkerSlip> slips = FindMarkerSlips(records, lines);
    bool lost = false;
    size_t nextSlip = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const KeyRecord& r = records[i];
        // Checked before astray[i] is set, so the record that begins properly again is not marked
        // astray.
        if (lost && RecordBeginsAt(lines, static_cast<size_t>(r.firstLine), lines.size()))
            lost = false;
        astray[i] = lost;
        // Slips are consumed in key order. A slip on this record that is not a block end marks
        // only the following records, since astray[i] is already set.
        for (; nextSlip < slips.size() && slips[nextSlip].key <= r.key; ++nextSlip)
            if (slips[nextSlip].key == r.key && !slips[nextSlip].blockEnd)
                lost = true;
    }
    return astray;
}

std::vector<KeyFileFault> KeyRecordFaults(const std::vector<KeyRecord>& records,
                                          const std::vector<std::string>& lines) {
    std::vector<KeyFileFault> faults;
    for (const MarkerSlip& slip : FindMarkerSlips(records, lines))
        faults.push_back({slip.line, "error, " + SlipSummary(slip), ": " + SlipWhy(slip, lines)});
    const std::vector<bool> astray = RecordsReadAstray(records, lines);
    for (size_t i = 0; i < records.size(); ++i) {
        const KeyRecord& r = records[i];
        if (!astray[i] && !r.isEnd && !(r.pictureLine.empty() && r.soundLine.empty()) &&
            !placeholder(r))
            addKeyFaults(r, faults);
    }
    // A stable sort keeps slip faults ahead of key faults on the same line, in the order they were
    // added.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const KeyFileFault& a, const KeyFileFault& b) { return a.line < b.line; });
    return faults;
}

std::string FaultText(const KeyFileFault& fault, const std::string& keyFilePath) {
    return fault.message + "\n" + fileLine(fault.line, keyFilePath) + fault.why;
}

std::string FaultsBoxText(const std::vector<KeyFileFault>& faults, const std::string& keyFilePath,
                          size_t limit) {
    // Room for the last line that counts what did not fit.
    constexpr size_t tailRoom = 80;
    std::string text;
    size_t shown = 0;
    for (const KeyFileFault& fault : faults) {
        const std::string next = (shown == 0 ? "" : "\n\n") + FaultText(fault, keyFilePath);
        // The first fault is always shown. For example, with limit 1000, text 850 and a next fault
        // of 100, 850 + 100 + 80 > 1000 stops the loop.
        if (shown > 0 && text.size() + next.size() + tailRoom > limit)
            break;
        text += next;
        ++shown;
    }
    if (shown < faults.size())
        text += "\n\nand " + std::to_string(faults.size() - shown) +
                " more: the log (standard error) names every fault";
    return text;
}

} // namespace tolvane
