#pragma once
// Reads the key records into the key table and lays out what the running key set needs: the
// script files in the work directory, each key's hint text in the registry and its sound in
// the sound library. The scene objects are built by a separate builder, called per key.
#include "core/Cell.h"
#include "core/KeyFileFaults.h"
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"
#include "core/WorkDir.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

// The rolling row of field values: each fields line overwrites its own positions and leaves
// the others as earlier records left them. Positions no line has reached yet hold the number
// 0, so that a short first line reads its missing shape parameters as 0. Index 1..MaxColumns.
using ParsedFieldRow = std::array<Cell, MaxColumns + 1>;

struct KeyReaderContext {
    // The key set's work directory as the file system names it; it must exist.
    std::filesystem::path workDir;
    // The work directory start-up made, held open: the scripts are created through it. Not
    // set: `workDir` is opened for the read (never through a link).
    const WorkDirHandle* openWorkDir = nullptr;
    std::string keySetName;
    // Adds a sample from the file named by a key's sound line to the sound library. Returns
    // false when the file cannot be opened (the key then has no sound and reading goes on);
    // any exception ends start-up. Not set: sound lines are only recorded.
    std::function<bool(const std::string& soundLine)> addSound;
    // Told, before the first addSound, every sound line addSound will be given, in that order:
    // their files can be read meanwhile. Not set: each is read when it is added.
    std::function<void(std::vector<std::string> soundLines)> soundsAhead;
    // Builds key `key`'s scene object from `fields` and its picture line; called for every
    // ordinary key whose picture or sound line is not empty, whatever its shape kind. A
    // KeyFileError it throws keeps its message; any other exception ends start-up with the
    // reader's message. Not set: no objects are built.
    std::function<void(int key, const ParsedFieldRow& fields, const std::string& pictureLine)>
        buildKeyObject;
    // Where the faults that do not stop the start go, for start-up to show them all in one box:
    // those of the records (KeyRecordFaults), found before anything is stored, and each
    // missing sound file as it is met. Kept also when a later failure ends the reading. Not
    // set: the record faults are not looked for, and a missing sound file shows its message at
    // once.
    std::vector<KeyFileFault>* faults = nullptr;
};

// Fills KeyFields, KeyLines (columns 9-13 and 15), KeyScriptExts, KeySoundNames and
// RecordCount from the records after the header, writes "key<k><ext>" for every ordinary key
// and "<key set name><ext>" (the start script) from the end record into the work directory,
// and the hint texts under "<key set key>\KeyHintText". A missing sound file shows its
// message and reading goes on; every other failure throws KeyFileError with the message that
// ends start-up. The whole file is checked before anything is stored or written; a start
// script whose name is a key script's or "restart.ahk" is refused with a message beginning
// "error, ".
void ReadKeyRecords(const std::vector<std::string>& lines, const KeyReaderContext& context);

// The text of a record's block as KeyLines(k, LineScriptBlock) keeps it: ">>>", the script lines
// and "<<<", each followed by CR LF; an empty script keeps one empty line.
std::string ScriptBlockText(const std::vector<std::string>& scriptLines);

// Creates the script file `name` in `dir`, new (never through a link, never over a file
// already there): lines end with CR LF for ".ahk" (the interpreter's files); any other
// extension names a program started directly, so its lines end with LF and it gets its run
// bit. Throws KeyFileError(MsgRecordsFailed) when the file cannot be created.
void WriteScriptFile(const WorkDirHandle& dir, const std::string& name, const std::string& ext,
                     const std::vector<std::string>& scriptLines);

} // namespace tolvane
