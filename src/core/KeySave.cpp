#include "core/KeySave.h"

#include "platform/files/WriteAll.h"

#include "core/FieldList.h"
#include "core/KeyFileHeader.h"
#include "core/KeyFileText.h"
#include "core/KeyFileWriter.h"
#include "core/KeyRecordParser.h"
#include "core/KeyScene.h"
#include "core/KeyTable.h"
#include "core/ProgramPaths.h"
#include "core/RegistryDefaults.h"
#include "core/ScriptHotkeys.h"
#include "core/TextPath.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

std::string saveError(const fs::path& path, const std::string& why) {
    return "error, the key file could not be saved: " + path.string() + ": " + why;
}

// Writes all of `text` to the new file `temp` and forces it to the disk before it replaces the
// key file `path`. Returns the message when it fails: a name that is taken is named (what is in
// the way is not ours and stays); a file that was made and not written whole is removed.
std::optional<std::string> writeNewFile(const fs::path& path, const fs::path& temp,
                                        const std::string& text, fs::perms perms) {
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(perms));
    if (fd < 0)
        return "error, the key file could not be saved: its temporary file " + temp.string() +
               " cannot be made: " + std::strerror(errno);
    if (std::optional<std::string> why = WriteAllAndClose(fd, text, WriteEnd::SyncAndClose)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return saveError(path, *why);
    }
    return std::nullopt;
}

// Why the user may not change `path` (a file, or the folder a new file goes into), or nullopt.
// Permission bits do not stop the superuser, yet a file or folder without any write bit is
// one its owner made read-only on purpose: it is not replaced, whoever runs the program.
std::optional<std::string> notWritable(const fs::path& path, const std::string& what) {
    struct stat st {};
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0)
        return std::nullopt; // a missing file is made; its folder is looked at on its own
    if (::faccessat(AT_FDCWD, path.empty() ? "." : path.c_str(), W_OK, AT_EACCESS) != 0)
        return what + " may not be written (" + std::strerror(errno) + ")";
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return what + " is read-only";
    return std::nullopt;
}

// A key file the user may not write is not replaced, nor one in a folder the user may not
// write into (the save makes a new file there).
std::optional<std::string> keyFileWriteRefusal(const fs::path& path) {
    if (std::optional<std::string> why = notWritable(path, "the file"))
        return saveError(path, *why);
    const fs::path folder = path.parent_path();
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    if (std::optional<std::string> why = notWritable(folder, "its folder " + folderName))
        return saveError(path, *why);
    return std::nullopt;
}

// The file a save replaces: the key file itself, or the file a link in its place names (the
// link stays a link).
std::optional<fs::path> savedFile(const fs::path& keyFile, std::string* why) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(keyFile, ec)))
        return keyFile;
    fs::path target = fs::canonical(keyFile, ec);
    if (ec) {
        *why = saveError(keyFile, "the link names no file: " + ec.message());
        return std::nullopt;
    }
    return target;
}

constexpr const char* TemporarySuffix = ".saving-";

// The process a temporary file's name names: the digits after TemporarySuffix exactly as a
// process writes its own id (no sign, no leading zero), or nothing.
std::optional<pid_t> temporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long pid = std::stol(digits);
    if (pid <= 0 || std::to_string(pid) != digits)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Removes the temporary files of saves of `path` whose process is gone (see
// RemoveDeadSaveTemporaries).
void removeDeadTemporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + TemporarySuffix;
    std::error_code ec;
    for (fs::directory_iterator
             it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> pid = temporaryOwner(it->path().filename().string(), prefix);
        if (!pid)
            continue;
        // One still running may be saving now (a process of another user answers EPERM). This
        // process saves on one thread, one save at a time: a file with its id is a leftover.
        const bool alive = *pid != ::getpid() && (::kill(*pid, 0) == 0 || errno == EPERM);
        struct stat st {};
        if (alive || ::lstat(it->path().c_str(), &st) != 0)
            continue;
        // Only a file the save makes: a regular file of this user's, never a link or a folder.
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Makes the rename itself survive a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A window box's left or top (entries 1, 2, 7, 8) may be a number or its position words; its
// width and height (3, 4, 9, 10) must be numbers. Crossed words ("top" as a left) are refused
// at start-up with a message of their own.
std::optional<std::string> settingsRefusal(const std::string& line) {
    const std::vector<std::string> values = ParseFieldList(line);
    const auto value = [&](int entry) {
        return entry <= static_cast<int>(values.size()) ? values[entry - 1] : std::string();
    };
    const struct {
        int entry;
        const char* words[3];
    } boxes[] = {
        {1, {"left", "right", "center"}}, {2, {"top", "bottom", "center"}}, {3, {}}, {4, {}},
        {7, {"left", "right", "center"}}, {8, {"top", "bottom", "center"}}, {9, {}}, {10, {}},
    };
    for (const auto& box : boxes) {
        const std::string text = value(box.entry);
        bool word = false;
        for (const char* w : box.words)
            word = word || (w != nullptr && text == w);
        if (!word && !Cell(text).TryNumber())
            return "value " + std::to_string(box.entry) + " \"" + text +
                   "\" is not a window position or size";
    }
    return std::nullopt;
}

} // namespace

// The checks are start-up's own: the header tag, the settings line's window boxes, the records,
// and every key's fields through the scene builder's number checks on the rolling row the
// reader keeps.
std::optional<std::string> KeyFileTextRefusal(const std::string& text) {
    const std::vector<std::string> lines = SplitKeyFileLines(text);
    if (lines.size() < static_cast<size_t>(HeaderLineCount))
        return "error, not saved: the text has fewer than 15 header lines";
    if (lines[0].substr(0, 2) != "qb")
        return "error, not saved: line 1 does not begin with qb";
    if (std::optional<std::string> why = settingsRefusal(lines[SettingsLineIndex]))
        return "error, not saved: line " + std::to_string(SettingsLineIndex + 1) + ": " + *why;
    std::vector<KeyRecord> records;
    try {
        records = ParseKeyRecords(lines);
    } catch (const KeyFileError& e) {
        return "error, not saved: " + e.Detail();
    }
    ParsedFieldRow row;
    row.fill(Cell(0));
    for (const KeyRecord& r : records) {
        for (size_t i = 0; i < r.fields.size(); ++i)
            row[i + 1] = Cell(r.fields[i]);
        if (r.isEnd || (r.pictureLine.empty() && r.soundLine.empty()))
            continue;
        try {
            CheckKeyObjectFields(row);
        } catch (const KeyFileError& e) {
            return "error, not saved: line " + std::to_string(r.firstLine + 4) + " (key " +
                   std::to_string(r.key) + "): " + e.Detail();
        }
    }
    return std::nullopt;
}

fs::path KeyFileBackupPath(const fs::path& path) {
    fs::path backup = path;
    backup += ".bak";
    return backup;
}

std::optional<std::string> SaveKeyFileText(const fs::path& keyFile, const std::string& text) {
    std::error_code ec;
    std::string linkWhy;
    const std::optional<fs::path> target = savedFile(keyFile, &linkWhy);
    if (!target)
        return linkWhy;
    const fs::path path = *target;
    if (std::optional<std::string> refused = keyFileWriteRefusal(path))
        return refused;
    const fs::path folder = path.parent_path();
    const fs::file_status old = fs::status(path, ec);
    const bool exists = !ec && fs::exists(old);
    if (exists && !fs::is_regular_file(old))
        return saveError(path, "not a file");
    // The new file gets the old one's permissions, so a save never widens who may read it.
    const fs::perms perms = exists ? old.permissions()
                                   : fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read;

    // Also a leftover of a process that had this process's id before.
    removeDeadTemporaries(path);
    fs::path temp = path;
    temp += TemporarySuffix + std::to_string(::getpid());
    if (std::optional<std::string> failed = writeNewFile(path, temp, text, perms))
        return failed;
    if (exists) {
        // The previous text stays at hand for a save the user regrets. A backup that cannot
        // be made does not stop the save: the old file is only replaced by a complete one.
        const fs::path backup = KeyFileBackupPath(path);
        fs::remove(backup, ec);
        fs::create_hard_link(path, backup, ec);
        if (ec)
            fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
    }
    fs::rename(temp, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return saveError(path, why);
    }
    syncFolder(folder);
    return std::nullopt;
}

void RemoveDeadSaveTemporaries(const fs::path& keyFile) {
    std::string why;
    if (const std::optional<fs::path> target = savedFile(keyFile, &why))
        removeDeadTemporaries(*target);
}

SaveRestartContext SaveContextOf(const TForm1& form1) {
    const TextPathResult file = ResolveTextPath(form1.KeyFilePath, StartDirectory());
    const TextPathResult dir = ExactTextPath(form1.WorkDir, StartDirectory());
    const TextPathResult ahk = ResolveTextPath(form1.AutoHotkeyPath, StartDirectory());
    if (!file.ok() || form1.KeyFilePath.empty())
        throw ScriptStartError("no key file to save: " + file.error);
    if (!dir.ok() || form1.WorkDir.empty())
        throw ScriptStartError("no work directory to restart from: " + dir.error);
    if (!ahk.ok())
        throw ScriptStartError("no interpreter to restart with: " + ahk.error);
    return SaveRestartContext{KeySetName, file.path, ScriptPlace{dir.path, ahk.path.string()}};
}

std::optional<std::string> SaveTextAndRestart(const SaveRestartContext& context,
                                              const std::string& memoText) {
    // An empty text is refused here too: a restart follows only a save that happened.
    if (std::optional<std::string> refused = KeyFileTextRefusal(memoText))
        return refused;
    // Known before the scripts are told to quit: they keep running when nothing will restart
    // them.
    std::string why;
    const std::optional<fs::path> target = savedFile(context.keyFilePath, &why);
    if (!target)
        return why;
    if (std::optional<std::string> refused = keyFileWriteRefusal(*target))
        return refused;
    try {
        SendSuspendHotkey(KeySetKey(context.keySetName));
        SendQuitHotkey(KeySetKey(context.keySetName));
    } catch (const std::exception& e) {
        return std::string("error, the scripts could not be told: ") + e.what();
    }
    if (std::optional<std::string> failed = SaveKeyFileText(context.keyFilePath, memoText))
        return failed;
    try {
        // The quit keys went out above; a second round would land in the user's window.
        StartRestartScript(context.place);
    } catch (const std::exception& e) {
        return std::string("error, the restart could not be started: ") + e.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReloadSaveAndRestart(const SaveRestartContext& context, TForm3& design,
                                                TForm7& editor, const scene::Camera& camera,
                                                const ScreenInfo& screen) {
    if (std::optional<std::string> failed = ReloadKeyFileText(design, editor, camera, screen))
        return failed;
    return SaveTextAndRestart(context, editor.Memo1->Text());
}

std::optional<std::string> ReloadSaveAndRestart(const TForm1& form1, TForm3& design, TForm7& editor,
                                                const scene::Camera& camera,
                                                const ScreenInfo& screen) {
    SaveRestartContext context;
    try {
        context = SaveContextOf(form1);
    } catch (const std::exception& e) {
        return std::string("error, ") + e.what();
    }
    return ReloadSaveAndRestart(context, design, editor, camera, screen);
}

bool SaveAndRestart(const SaveRestartContext& context, const std::string& memoText) {
    if (std::optional<std::string> failed = SaveTextAndRestart(context, memoText)) {
        ShowMessage(ProgramCaption(), *failed);
        return false;
    }
    return true;
}

bool SaveAndRestart(const TForm1& form1, TForm7& editor) {
    SaveRestartContext context;
    try {
        context = SaveContextOf(form1);
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), "error, " + EchoedValue(e.what()));
        return false;
    }
    return SaveAndRestart(context, editor);
}

bool SaveAndRestart(const SaveRestartContext& context, TForm7& editor) {
    return SaveAndRestart(context, editor.Memo1->Text());
}

bool SaveDesignAndRestart(const SaveRestartContext& context, TForm3& design, TForm7& editor,
                          const scene::Camera& camera, const ScreenInfo& screen) {
    if (!editor.Memo1->Text().empty())
        return SaveAndRestart(context, editor);
    if (std::optional<std::string> failed =
            ReloadSaveAndRestart(context, design, editor, camera, screen)) {
        ShowMessage(ProgramCaption(), *failed);
        return false;
    }
    return true;
}

bool CreateNewKeys(const SaveRestartContext& context, TForm3& design, TForm7& editor,
                   const scene::Camera& camera, const ScreenInfo& screen) {
    if (std::optional<std::string> refused =
            CheckCopyRange(design.Edit1->Text(), design.Edit2->Text(), design.Edit23->Text())) {
        ShowMessage(ProgramCaption(), *refused);
        return false;
    }
    CreateNewFlag = 1;
    std::optional<std::string> failed =
        ReloadSaveAndRestart(context, design, editor, camera, screen);
    CreateNewFlag = 0; // a writer that stopped early leaves it as it found it
    if (failed) {
        ShowMessage(ProgramCaption(), *failed);
        return false;
    }
    return true;
}

} // namespace tolvane
