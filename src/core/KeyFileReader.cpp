#include "core/KeyFileReader.h"

#include "core/RegistryDefaults.h"
#include "core/RegistryPath.h"
#include "core/RestartScript.h"
#include "platform/registry/RegStore.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

std::string keyName(int key) {
    return "key " + std::to_string(key);
}

// A start script whose file name is also a key's script file name would silently replace
// that key's script, and one named restart.ahk would be replaced by the restart script and
// restart the program at every start; such a key set is refused before anything is written.
void checkStartScriptName(const std::vector<KeyRecord>& records, const std::string& keySetName) {
    const KeyRecord& end = records.back();
    std::string startName = ScriptFileName(end, keySetName);
    if (startName == RestartScriptName)
        throw KeyFileError("error, the start script " + startName +
                               " would be replaced by the restart script, rename the key set",
                           "the key set's name is the program's file name: rename both");
    for (const KeyRecord& r : records) {
        if (!r.isEnd && ScriptFileName(r, keySetName) == startName)
            throw KeyFileError("error, the start script " + startName +
                                   " would replace the script of key " + std::to_string(r.key) +
                                   ", rename the key set",
                               "the key set's name is the program's file name: rename both");
    }
}

// False when the sound file could not be opened (the caller tells the user).
bool addSound(const KeyReaderContext& context, const KeyRecord& r) {
    KeySoundNames[r.key].clear();
    // An empty sound line means a silent key, not a missing file.
    if (r.soundLine.empty() || !context.addSound)
        return true;
    bool added = false;
    try {
        added = context.addSound(r.soundLine);
    } catch (const std::exception& e) {
        throw KeyFileError(MsgSoundFile, e.what());
    }
    if (added)
        KeySoundNames[r.key] = FileNameOf(r.soundLine);
    return added;
}

void commit(std::optional<RegBatch>& batch) {
    try {
        batch->Commit(); // a lost hint must fail start-up, not vanish on stderr
    } catch (const std::exception& e) {
        throw KeyFileError(MsgRecordsFailed, e.what());
    }
    batch.reset();
}

void buildObject(const KeyReaderContext& context, const KeyRecord& r,
                 const ParsedFieldRow& fields) {
    if (!context.buildKeyObject)
        return;
    try {
        context.buildKeyObject(r.key, fields, r.pictureLine);
    } catch (const KeyFileError&) {
        throw;
    } catch (const std::exception& e) {
        throw KeyFileError(MsgRecordsFailed, e.what());
    }
}

// Where a key's record is, as the user counts lines: what a message about it names.
std::string recordPlace(const KeyRecord& r) {
    return "key " + std::to_string(r.key) + ", the record from line " +
           std::to_string(r.firstLine + 1) + " of the key file";
}

// Writes every record's script file, in record order, on a thread of its own while the
// records are read on the calling thread: thousands of small files are a good part of a large
// key set's start, and they touch nothing the reading does (the work directory is the
// writer's alone until the start script runs). The first failure stops the writing; it is
// reported where the reading would have met it, so the user sees the same message as when
// each record wrote its own file: the reader asks `FailureUpTo(i)` before anything it shows or
// throws for record i. Reads only the records' key, script extension and script lines, which
// the reader leaves as they are.
class ScriptFileWriter {
public:
    ScriptFileWriter(const std::vector<KeyRecord>& records, const WorkDirHandle& workDir,
                     const std::string& keySetName)
        : records_(records), workDir_(workDir), keySetName_(keySetName),
          thread_([this] { WriteAll(); }) {}
    // A reader that fails for its own reason stops the writer, which stops at the next file.
    ~ScriptFileWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }
    ScriptFileWriter(const ScriptFileWriter&) = delete;
    ScriptFileWriter& operator=(const ScriptFileWriter&) = delete;

    // Waits until the files of records 0..index are written or one of them failed; returns
    // that failure, named as the reader names a record's failures.
    std::optional<KeyFileError> FailureUpTo(size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return written_ > index || failure_; });
        if (failure_ && failedAt_ <= index)
            return failure_;
        return std::nullopt;
    }

private:
    void WriteAll() {
        for (size_t i = 0; i < records_.size(); ++i) {
            const KeyRecord& r = records_[i];
            std::optional<KeyFileError> failed;
            try {
                WriteScriptFile(workDir_, ScriptFileName(r, keySetName_), r.scriptExt,
                                r.scriptLines);
            } catch (const KeyFileError& e) {
                failed = KeyFileError(e.what(), recordPlace(r) + ": " + e.Detail());
            } catch (const std::exception& e) {
                failed = KeyFileError(MsgRecordsFailed, recordPlace(r) + ": " + e.what());
            }
            std::lock_guard lock(mutex_);
            if (failed) {
                failure_ = std::move(failed);
                failedAt_ = i;
            } else {
                written_ = i + 1;
            }
            changed_.notify_all();
            if (failure_ || stop_)
                return;
        }
    }

    const std::vector<KeyRecord>& records_;
    const WorkDirHandle& workDir_;
    const std::string keySetName_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t written_ = 0; // records whose file is written, from the first on
    std::optional<KeyFileError> failure_;
    size_t failedAt_ = 0;
    bool stop_ = false;
    std::thread thread_; // last: starts once everything above is set up
};

// One record's hint, sound and scene object (its script file is the writer's). A failure
// names the record. A record read `astray` has no fault of its own to add.
void readRecord(const KeyReaderContext& context, const KeyRecord& r, size_t index,
                const ParsedFieldRow& parsed, const std::string& hintKey,
                std::optional<RegBatch>& batch, ScriptFileWriter& scripts, bool astray) {
    const int k = r.key;
    if (r.pictureLine.empty() && r.soundLine.empty())
        return;
    try {
        RegWriteString(hintKey, std::to_string(k), HintFromPicture(r.pictureLine),
                       HKEY_CURRENT_USER);
    } catch (const std::exception& e) {
        throw KeyFileError(MsgRecordsFailed, e.what());
    }
    if (!addSound(context, r)) {
        const std::string where = recordPlace(r) + ", line " + std::to_string(r.firstLine + 2) +
                                  ": no sound file \"" + r.soundLine + "\"";
        // A script file that could not be written before this record ends start-up first.
        if (std::optional<KeyFileError> failed = scripts.FailureUpTo(index))
            throw *failed;
        if (context.faults) {
            if (!astray)
                context.faults->push_back(
                    {static_cast<size_t>(r.firstLine) + 1, MsgSoundFile,
                     ": " + keyName(k) + "'s sound: no sound file " + QuotedFileText(r.soundLine)});
        } else {
            ReportOnStderr("tolvane: " + where);
            // The hive stays free for other key sets' scripts while the message is open.
            commit(batch);
            ShowMessage(ProgramCaption(), std::string(MsgSoundFile) + "\n" + where);
            batch.emplace();
        }
    }
    if (!r.isEnd)
        buildObject(context, r, parsed);
}

} // namespace

std::string ScriptBlockText(const std::vector<std::string>& scriptLines) {
    std::string text = std::string(ScriptBlockStart) + "\r\n";
    if (scriptLines.empty())
        text += "\r\n";
    for (const std::string& line : scriptLines)
        text += line + "\r\n";
    return text + ScriptBlockEnd + "\r\n";
}

void WriteScriptFile(const WorkDirHandle& dir, const std::string& name, const std::string& ext,
                     const std::vector<std::string>& scriptLines) {
    const bool interpreted = ext == ".ahk";
    const char* lineEnd = interpreted ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : scriptLines) {
        text += line;
        text += lineEnd;
    }
    const fs::path path = dir.Path() / name;
    if (std::optional<std::string> why = CreateWorkFile(dir, name, text, 0600))
        throw KeyFileError(MsgRecordsFailed, "cannot write " + path.string() + ": " + *why);
    if (!interpreted) {
        // Run bit wherever the file may be read, so the program can start it. The name was
        // just created in the held directory, so this changes that file and no other.
        struct stat st {};
        bool ok =
            ::fstatat(dir.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        if (ok) {
            mode_t mode = st.st_mode & 07777;
            if (mode & S_IRUSR)
                mode |= S_IXUSR;
            if (mode & S_IRGRP)
                mode |= S_IXGRP;
            if (mode & S_IROTH)
                mode |= S_IXOTH;
            ok = ::fchmodat(dir.Fd(), name.c_str(), mode, 0) == 0;
        }
        if (!ok)
            throw KeyFileError(MsgRecordsFailed, "cannot make " + path.string() + " runnable");
    }
}

void ReadKeyRecords(const std::vector<std::string>& lines, const KeyReaderContext& context) {
    std::vector<KeyRecord> records = ParseKeyRecords(lines);
    // Records made of a script's lines by a mistyped ">>>": their sounds are script text, and
    // the slip that made them is the fault to show.
    std::vector<bool> astray;
    if (context.faults) {
        for (KeyFileFault& fault : KeyRecordFaults(records, lines))
            context.faults->push_back(std::move(fault));
        astray = RecordsReadAstray(records, lines);
    }
    if (context.workDir.empty() && !context.openWorkDir)
        throw KeyFileError(MsgRecordsFailed, "no work directory");
    // The start script's file name starts with the key set's name: it must stay a plain name.
    const std::string& name = context.keySetName;
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        throw KeyFileError(MsgRecordsFailed, "no usable key-set name");
    checkStartScriptName(records, context.keySetName);
    WorkDirHandle opened;
    if (!context.openWorkDir) {
        std::string why;
        opened = OpenWorkDir(context.workDir, &why);
        if (!opened.IsOpen())
            throw KeyFileError(MsgRecordsFailed,
                               "the work directory " + context.workDir.string() + ": " + why);
    }
    const WorkDirHandle& workDir = context.openWorkDir ? *context.openWorkDir : opened;

    ParsedFieldRow parsed;
    parsed.fill(Cell(0));
    const std::string hintKey = KeySetKey(context.keySetName) + KeyHintSubkey;

    // The tables get room for this key set's records once, not a row at a time.
    ReserveKeyTable(records.back().key);
    std::optional<RegBatch> batch; // thousands of hint texts: one transaction
    batch.emplace();
    ScriptFileWriter scripts(records, workDir, context.keySetName);
    if (context.addSound && context.soundsAhead) {
        std::vector<std::string> soundLines; // every one readRecord adds, in record order
        for (const KeyRecord& r : records)
            if (!r.soundLine.empty())
                soundLines.push_back(r.soundLine);
        context.soundsAhead(std::move(soundLines));
    }
    // The records are used up here: what only the tables keep is moved into them (never the
    // script lines and extension, which the writer reads meanwhile).
    for (size_t index = 0; index < records.size(); ++index) {
        KeyRecord& r = records[index];
        const int k = r.key;
        for (size_t i = 0; i < r.fields.size(); ++i) {
            Cell& cell = KeyFields(k, static_cast<int>(i + 1));
            cell = Cell(std::move(r.fields[i]));
            parsed[i + 1] = cell;
        }
        KeyScriptExts[k] = r.scriptExt;
        KeyLines(k, LinePicture) = r.pictureLine;
        KeyLines(k, LineSound) = r.soundLine;
        KeyLines(k, LineNote) = std::move(r.noteLine);
        KeyLines(k, LineFields) = std::move(r.fieldsLine);
        KeyLines(k, LineScriptType) = std::move(r.scriptTypeLine);
        KeyLines(k, LineScriptBlock) = ScriptBlockText(r.scriptLines);

        try {
            readRecord(context, r, index, parsed, hintKey, batch, scripts,
                       index < astray.size() && astray[index]);
        } catch (const KeyFileError& e) {
            // Each record's script file came first: a failed one up to here is the message.
            if (std::optional<KeyFileError> failed = scripts.FailureUpTo(index))
                throw *failed;
            throw KeyFileError(e.what(), recordPlace(r) + ": " + e.Detail());
        }
    }
    if (std::optional<KeyFileError> failed = scripts.FailureUpTo(records.size() - 1))
        throw *failed;
    commit(batch);
    RecordCount = records.back().key;
}

} // namespace tolvane
