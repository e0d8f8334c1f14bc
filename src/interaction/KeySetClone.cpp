/*
 * Makes a copy of a key set under a new name N beside it in the start folder. DesignCreateNew, run
 * by the design window's button, checks the name with CloneNameRefusal and CloneNameTaken and
 * retargets the editor's key-file text. It then hands a ClonePlan to MakeKeySetClone, which writes
 * N.txt into the start folder, makes folder N, copies the files, the picture and sound trees and
 * the program, and finally removes N.txt from the start folder. CloneRun records what the run has
 * created, so that a failing step removes it again. On success the window closes, quit runs and a
 * quit hotkey goes to the old key set.
 */
#include "interaction/KeySetClone.h"

#include "core/ScriptHotkeys.h"
#include "platform/files/AsciiCase.h"

#include "core/FolderCopy.h"
#include "core/KeySave.h"
#include "core/RegistryPath.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

#include <cstring>
#include <memory>
#include <utility>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureFolder = "1 pictures";
constexpr const char* kSoundFolder = "2 sounds";

bool endsWithExe(const std::string& name) {
    return name.size() > 4 && AsciiLower(name.substr(name.size() - 4)) == ".exe";
}

std::string refused(const std::string& why) {
    return "error, the new name is refused: " + why;
}

} // namespace

// Names are compared in ASCII lower case, so "Keys2" is taken by an existing "keys2.TXT" or by a
// folder "KEYS2".
std::optional<std::string> CloneNameTaken(const ClonePlan& plan) {
    const std::string folder = AsciiLower(plan.newName);
    const std::string keyFile = AsciiLower(plan.newName + ".txt");
    if (folder == AsciiLower(plan.oldName))
        return "error, the name is taken: it is this key set's own name, \"" + plan.oldName + "\"";
    std::error_code ec;
    fs::directory_iterator it(plan.startDir, ec);
    // A read error ends the loop with ec set, and is reported below rather than read as a free
    // name.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = AsciiLower(it->path().filename().string());
        if (name == folder || name == keyFile)
            return "error, the name is taken: " + it->path().string() + " exists";
    }
    if (ec)
        return "error, the new key set was not made: reading the start folder: " +
               plan.startDir.string() + ": " + ec.message();
    return std::nullopt;
}

namespace {

// Undoes what one run made when a later step fails: the folder N and the file N.txt.
class CloneRun {
public:
    explicit CloneRun(const ClonePlan& plan)
        : dir_(plan.startDir / plan.newName), keyFile_(plan.startDir / (plan.newName + ".txt")) {}

    const fs::path& Dir() const { return dir_; }
    const fs::path& KeyFile() const { return keyFile_; }
    void MadeDir() { madeDir_ = true; }
    void MadeKeyFile(bool made) { madeKeyFile_ = made; }

    // The step and its reason head the message; a failure to undo a made folder or file is
    // appended, so the first reason is not lost.
    std::string Fail(const std::string& step, const fs::path& path, const std::string& reason) {
        std::string message =
            "error, the new key set was not made: " + step + ": " + path.string() + ": " + reason;
        std::error_code ec;
        if (madeDir_ && !RemoveMadeTree(dir_))
            message.append("\n").append(dir_.string()).append(" could not be removed again");
        // remove returns false when the file is already gone, so only a file that still exists
        // counts as not removed.
        if (madeKeyFile_ && !fs::remove(keyFile_, ec) && fs::exists(keyFile_))
            message.append("\n").append(keyFile_.string()).append(" could not be removed again");
        return message;
    }

private:
    fs::path dir_, keyFile_;
    bool madeDir_ = false, madeKeyFile_ = false;
};

// Read permission becomes run permission for the same people.
fs::perms runBitsFor(fs::perms p) {
    // The owner always gets run permission; for example 0640 (rw-r-----) gives owner and group
    // exec, and added to the old bits makes 0750.
    fs::perms run = fs::perms::owner_exec;
    if ((p & fs::perms::group_read) != fs::perms::none)
        run |= fs::perms::group_exec;
    if ((p & fs::perms::others_read) != fs::perms::none)
        run |= fs::perms::others_exec;
    return run;
}

// N/N from the program: the start folder's copy of the program file takes the new name; a
// link to it, or a program that lies elsewhere, is replaced by a copy of the program itself.
std::optional<std::string> placeProgram(CloneRun& run, const ClonePlan& plan) {
    const std::string step = "giving the program the new name";
    const std::string programName = plan.programPath.filename().string();
    // The program "Keys.exe" and the name "Neu" give "Neu.exe", and the suffix keeps its own case
    // ("KEYS.EXE" gives "Neu.EXE"); a program without ".exe" gets "Neu" alone.
    const std::string newName =
        plan.newName +
        (endsWithExe(programName) ? programName.substr(programName.size() - 4) : std::string());
    const fs::path target = run.Dir() / newName;
    const fs::path copied = run.Dir() / programName;
    std::error_code ec;
    // symlink_status also sees a dangling link, so any entry already at the target fails the step.
    if (fs::exists(fs::symlink_status(target, ec)))
        return run.Fail(step, target, "exists");
    const fs::path original = plan.startDir / programName;
    // The copied file counts as the program only when the start folder's file of that name is the
    // same file as programPath.
    const bool copiedIsProgram = fs::exists(fs::symlink_status(copied, ec)) &&
                                 fs::equivalent(original, plan.programPath, ec);
    // Only a regular-file copy is renamed; a link, or a copy that is not the program, goes to the
    // else branch, where a link is removed and the program file itself is copied.
    if (copiedIsProgram && fs::is_regular_file(fs::symlink_status(copied, ec))) {
        fs::rename(copied, target, ec);
        if (ec)
            return run.Fail(step, copied, ec.message());
    } else {
        if (copiedIsProgram && !fs::remove(copied, ec))
            return run.Fail(step, copied, ec ? ec.message() : "not removed");
        if (std::optional<CopyFailure> failed = CopyRegularFile(plan.programPath, target))
            return run.Fail(step, failed->path, failed->reason);
    }
    // The run bits are added to the target's existing permissions, never replacing them.
    const fs::perms perms = fs::status(target, ec).permissions();
    if (!ec)
        fs::permissions(target, runBitsFor(perms), fs::perm_options::add, ec);
    if (ec)
        return run.Fail(step, target, ec.message());
    return std::nullopt;
}

std::optional<std::string> copyTree(CloneRun& run, const ClonePlan& plan, const char* folder,
                                    const std::string& what) {
    // Each tree is made, filled and only then given the source folder's permissions.
    const fs::path target = run.Dir() / folder;
    if (std::optional<CopyFailure> failed = MakeCopyFolder(target))
        return run.Fail("making the " + what + " folder", target, failed->reason);
    if (std::optional<CopyFailure> failed = CopyFolderTree(plan.startDir / folder, target))
        return run.Fail("copying the " + what + "s", failed->path, failed->reason);
    if (std::optional<CopyFailure> failed = GiveFolderPermissionsOf(plan.startDir / folder, target))
        return run.Fail("giving the " + what + " folder its permissions", failed->path,
                        failed->reason);
    return std::nullopt;
}

} // namespace

std::optional<std::string> CloneNameRefusal(const std::string& name) {
    if (name == "." || name == "..")
        return refused("\"" + name + "\" names no new folder");
    if (name.size() > MaxCloneNameBytes)
        return refused("it is longer than " + std::to_string(MaxCloneNameBytes) + " bytes");
    // The interpreter trims an argument's blanks and tabs: "Keys " in a script line is the
    // key set "Keys", whose registry key the clone's scripts would then write under.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (!name.empty() && (blank(name.front()) || blank(name.back())))
        return refused("it begins or ends with a blank or a tab");
    // The key-set name is the program's name without ".exe": N/N.exe would be the key set N
    // with N.exe's registry paths in its scripts.
    if (name.size() >= 4 && AsciiLower(std::string_view(name).substr(name.size() - 4)) == ".exe")
        return refused("it ends with \".exe\"");
    // Bytes are unsigned, so UTF-8 bytes of 0x80 and above pass; the control check comes first
    // because strchr of a 0 byte would match the string's terminator.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f)
            return refused("it holds a control character");
        if (std::strchr("/\\\"&|<>;,%`", c))
            return refused("it holds \"" + std::string(1, static_cast<char>(c)) + "\"");
    }
    return std::nullopt;
}

std::optional<std::string> MakeKeySetClone(const ClonePlan& plan) {
    if (std::optional<std::string> taken = CloneNameTaken(plan))
        return taken;
    CloneRun run(plan);
    std::error_code ec;

    // A leading "error, " is cut so the combined message does not repeat it: "error, disk full"
    // becomes "disk full".
    if (std::optional<std::string> failed = SaveKeyFileText(run.KeyFile(), plan.keyFileText)) {
        const std::string why = failed->rfind("error, ", 0) == 0 ? failed->substr(7) : *failed;
        return run.Fail("writing the new key file", run.KeyFile(), why);
    }
    // From here on, Fail also removes N.txt from the start folder.
    run.MadeKeyFile(true);

    if (std::optional<CopyFailure> failed = MakeCopyFolder(run.Dir()))
        return run.Fail("making the folder", run.Dir(), failed->reason);
    run.MadeDir();
    // This copy runs after N.txt has been written into the start folder.
    if (std::optional<CopyFailure> failed = CopyFolderFiles(plan.startDir, run.Dir()))
        return run.Fail("copying the files", failed->path, failed->reason);
    if (auto failed = copyTree(run, plan, kPictureFolder, "picture"))
        return failed;
    if (auto failed = copyTree(run, plan, kSoundFolder, "sound"))
        return failed;
    if (auto failed = placeProgram(run, plan))
        return failed;

    // The folder copy brings along the old key set's key file; an absent file is fine, but one
    // that cannot be removed fails the run.
    const fs::path oldKeyFile = run.Dir() / (plan.oldName + ".txt");
    if (fs::exists(fs::symlink_status(oldKeyFile, ec)) && (!fs::remove(oldKeyFile, ec) || ec))
        return run.Fail("removing the old key file's copy", oldKeyFile,
                        ec ? ec.message() : "not removed");
    // Last, when nothing more goes into it: the start folder's permissions, as a copy takes them.
    if (std::optional<CopyFailure> failed = GiveFolderPermissionsOf(plan.startDir, run.Dir()))
        return run.Fail("giving the folder its permissions", failed->path, failed->reason);
    // Here a false from remove (file already gone) is a failure, unlike in Fail; once it is
    // removed, N.txt is no longer marked as made.
    if (!fs::remove(run.KeyFile(), ec) || ec)
        return run.Fail("removing the new key file from the start folder", run.KeyFile(),
                        ec ? ec.message() : "not found");
    run.MadeKeyFile(false);
    return std::nullopt;
}

// Returns true only when the clone was made; a missing reload link or a failed reload ends it
// before anything is checked.
bool DesignCreateNew(TForm3& form3, const CloneLinks& links) {
    if (!links.reload || !links.reload())
        return false;
    const std::string newName = form3.Edit24->Text();
    if (newName.empty())
        return false;
    if (std::optional<std::string> refusal = CloneNameRefusal(newName)) {
        ShowMessage(ProgramCaption(), *refusal);
        return false;
    }
    ClonePlan plan{links.startDir, links.keySetName, newName, links.programPath, {}};
    if (std::optional<std::string> taken = CloneNameTaken(plan)) {
        ShowMessage(ProgramCaption(), *taken);
        return false;
    }
    // Without an editor, keyFileText stays empty and is refused below.
    if (links.editor) {
        ui::Memo& memo = *links.editor->Memo1;
        memo.SetText(RetargetKeySetPaths(memo.Text(), links.keySetName, newName));
        plan.keyFileText = memo.Text();
    }
    if (plan.keyFileText.empty()) {
        ShowMessage(ProgramCaption(), "error, the new key set was not made: no key-file text");
        return false;
    }
    if (std::optional<std::string> failed = MakeKeySetClone(plan)) {
        ShowMessage(ProgramCaption(), *failed);
        return false;
    }
    form3.Edit24->SetText("");
    form3.close();
    if (links.quit)
        links.quit();
    // The quit hotkey goes to the old key set's registry key, after the quit link has run.
    SendQuitHotkey(KeySetKey(links.keySetName));
    return true;
}

void InstallCreateNew(TForm3& form3, CloneLinks links) {
    // The handler holds the links through a shared pointer, so every copy of the lambda shares one
    // CloneLinks.
    auto l = std::make_shared<const CloneLinks>(std::move(links));
    TForm3* f = &form3;
    f->Button14->OnClick = [f, l] { DesignCreateNew(*f, *l); };
}

} // namespace tolvane
