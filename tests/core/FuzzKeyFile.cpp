// Fuzz target for the key-file parsers: arbitrary bytes as a key file, through the line
// splitter, the field-list parse of every line, the record parser and the faults it finds in the
// records. Any input must end in records (with faults that name lines of the file) or a
// KeyFileError, never in a crash, a hang or a table overrun.
#include "core/FieldList.h"
#include "core/KeyFileFaults.h"
#include "core/KeyFileText.h"
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tolvane;

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitKeyFileLines(bytes);
    size_t total = 0;
    for (const std::string& line : lines) {
        check(line.find_first_of("\r\n") == std::string::npos);
        total += line.size();
        std::vector<std::string> values = ParseFieldList(line);
        size_t separators = 0;
        for (char c : line)
            separators += c == ',' || c == ';';
        check(values.size() == separators);
    }
    check(total <= bytes.size());

    // The header may be any length here, so the records are also parsed from line 0.
    for (size_t first : {size_t{0}, size_t{15}}) {
        try {
            std::vector<KeyRecord> records = ParseKeyRecords(lines, first);
            check(!records.empty() && records.size() <= static_cast<size_t>(MaxKeys));
            check(records.back().isEnd);
            for (const KeyRecord& r : records) {
                check(r.fields.size() <= static_cast<size_t>(MaxColumns));
                check(r.scriptExt.size() <= 4);
                check(r.scriptExt.find('/') == std::string::npos);
                (void)HintFromPicture(r.pictureLine);
            }
            for (const KeyFileFault& fault : KeyRecordFaults(records, lines)) {
                check(fault.line < lines.size());
                check(fault.message.starts_with("error, "));
            }
        } catch (const KeyFileError& e) {
            check(std::string(e.what()) == MsgRecordsFailed);
        }
    }
    return 0;
}
