#pragma once
// The faults of a key file that do not stop a start: a key whose fields line is too short for
// any shape or whose shape kind names none, a key script that cannot start when the key is
// clicked, a mistyped script marker that led the reading astray, and (start-up's own check) a
// letter in a flag of the settings line. The key set starts as the file says (the key stays without
// its object or its script), and start-up shows every fault of the start in one box, each with the
// line to fix. The checks of the records are pure: parsed records in, faults out, in the order of
// the file.
#include "core/KeyRecordParser.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tolvane {

struct KeyFileFault {
    size_t line = 0;     // the index of the line to fix in the key file
    std::string message; // one line beginning "error, ": what does not work
    std::string why;     // what is wrong on that line, to follow "line N of FILE"
    bool operator==(const KeyFileFault&) const = default;
};

// The fewest fields a key's shape needs: those every shape has.
inline constexpr int CommonFieldCount = 17;

// The faults of the ordinary keys that get a scene object (picture or sound line not empty):
// - a fields line of fewer than 17 values, unless it names shape kind 0 (value 11 is "0"): such
//   a key is a placeholder on purpose, kept out of the scene without a word;
// - a shape kind that is a number but not 1 to 6 (a kind that is no number ends start-up);
// - a script type other than ".ahk" whose script does not begin with "#!": the file is started
//   as a program, and without "#!" no program it is;
// and every mistyped block marker that led the reading astray (FindMarkerSlips). The records
// read astray after a slip have no faults of their own: the slip is theirs.
std::vector<KeyFileFault> KeyRecordFaults(const std::vector<KeyRecord>& records,
                                          const std::vector<std::string>& lines);

// Per record (by index), whether it was read astray: after a mistyped ">>>" that is a slip, the
// records that follow up to the first that begins as a record again (RecordBeginsAt) are made
// of the script's lines, not of a key's.
std::vector<bool> RecordsReadAstray(const std::vector<KeyRecord>& records,
                                    const std::vector<std::string>& lines);

// One fault as the box and the log show it: its message, a line break, "line N of "FILE"" and
// why.
std::string FaultText(const KeyFileFault& fault, const std::string& keyFilePath);

// The box for a start's faults: each fault's text, separated by an empty line, as many whole
// as fit in `limit` characters; the rest counted in a last line that sends the reader to the
// log, where every fault is.
std::string FaultsBoxText(const std::vector<KeyFileFault>& faults, const std::string& keyFilePath,
                          size_t limit);

} // namespace tolvane
