// "Create New" in temporary folders: the new key set's folder as a user finds it, the names
// that are refused, and the failures that leave the start folder exactly as it was and the
// program running.
#include "core/RegistryPath.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "interaction/KeySetClone.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// The key file of the key set "Keys" as the tests start it: a header, a registry write and a
// registry read under the key set's key (written once as "Keys" and once as "keys"), a picture
// path and a Send line with the quit hotkey.
const std::string kKeyFileText =
    "qb  Tolvane qb file\r\n"
    "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Keys,MoveKey,1[1;40;0]\r\n"
    "RegRead, v, HKEY_CURRENT_USER, software\\qtolvane 1.0\\keys\\Cam,x\r\n"
    "1 pictures\\Keys.png\r\n"
    "Send ^+!q ;the Keys hotkey\r\n";
// What the clone must write as "Music.txt": the same bytes, except that both registry paths now
// end in "Music" whatever their letter case was, while the picture name "Keys.png" and the hotkey
// comment keep the word "Keys".
const std::string kClonedText =
    "qb  Tolvane qb file\r\n"
    "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Music,MoveKey,1[1;40;0]\r\n"
    "RegRead, v, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Music\\Cam,x\r\n"
    "1 pictures\\Keys.png\r\n"
    "Send ^+!q ;the Keys hotkey\r\n";

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates any missing parent folders, then writes in binary mode so "\r\n" stays as it is,
// replacing any earlier content.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry below `root`: its relative path, its kind, and a file's bytes or a link's target.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> out;
    // The iterator does not follow links, so a link is listed once with its target text and is
    // never descended into.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink())
            out.push_back(name + " -> " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            out.push_back(name + "/");
        else
            out.push_back(name + " = " + ReadBytes(it->path()));
    }
    // Sorting makes two listings compare equal whatever order the folder yields its entries in.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives every folder below `root` back to its owner, so that it can be removed.
void UnlockAll(const fs::path& root) {
    // Links to folders are skipped so their targets keep their permissions; adding owner_all keeps
    // the other bits and lets the owner write again in folders such as "1 pictures/locked".
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        if (it->is_directory() && !it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add);
}

// A folder nobody may write in, the superuser included (who passes over permission bits but
// not over the file system's immutable flag). Put back when the object goes.
class ReadOnlyFolder {
public:
    // Replaces all permission bits with owner read and execute, so the owner can still list and
    // enter the folder but not add entries; for the superuser, who ignores these bits, it also
    // tries the immutable flag and remembers whether that worked.
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (::geteuid() == 0)
            immutable_ = setImmutable(true);
    }
    // The immutable flag is cleared first, because while it is set the file system refuses the
    // permission change that follows.
    ~ReadOnlyFolder() {
        if (immutable_)
            setImmutable(false);
        fs::permissions(folder_, fs::perms::owner_all);
    }
    // Whether a new entry is refused now.
    bool Holds() const {
        // Tries to create a new file exclusively, and any failure counts as refusal; a probe that
        // was made is removed at once so the folder's listing stays the same.
        const fs::path probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    // Reads the folder's attribute flags, sets or clears only the immutable bit and writes them
    // back; it returns false if the folder cannot be opened or either ioctl fails, and the
    // destructor then leaves the flag alone.
    bool setImmutable(bool on) const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    fs::path folder_;
    // True only when setImmutable(true) succeeded in the constructor.
    bool immutable_ = false;
};

// Each test gets a temporary hive and a start folder under `dir` holding a full key set; `links`
// ties the clone to counters, to form7's memo and to the message hook, so a test sees what a clone
// did through these records.
class CloneTest : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        start = dir / "start";
        // The key set "Keys" as a user has it: the program, its key file, other files (one
        // hidden, one a link), the two trees with a sub-folder, an empty folder, a hidden
        // file and a read-only folder, and a folder of its own that is no part of a key set.
        WriteBytes(start / "Keys", "the program");
        // The program gets mode 0755 so that the tests can check that its copy keeps the execute
        // bits.
        fs::permissions(start / "Keys", fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
        WriteBytes(start / "Keys.txt", kKeyFileText);
        WriteBytes(start / "IdleShow.png", "idle picture");
        WriteBytes(start / ".hidden", "hidden file");
        fs::create_symlink("IdleShow.png", start / "idle link.png");
        WriteBytes(start / "1 pictures" / "red.png", "red");
        WriteBytes(start / "1 pictures" / ".hidden.png", "hidden picture");
        WriteBytes(start / "1 pictures" / "sub" / "blue.png", "blue");
        fs::create_directories(start / "1 pictures" / "empty");
        WriteBytes(start / "1 pictures" / "locked" / "green.png", "green");
        // The locked folder can be read and entered but not written by its owner; the clone must
        // still copy its content and keep this mode.
        fs::permissions(start / "1 pictures" / "locked",
                        fs::perms::owner_read | fs::perms::owner_exec);
        WriteBytes(start / "2 sounds" / "click.wav", "click");
        WriteBytes(start / "2 sounds" / "intro.wav", "intro");
        // The expected listing of the new key set must not contain "other" or its notes.txt.
        WriteBytes(start / "other" / "notes.txt", "not copied");

        // The quit keys of "Keys" are stored in the registry; a successful clone sends them, and
        // the recording keyboard shows it.
        RegWriteString(KeySetKey("Keys"), "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
        keyboard = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(keyboard);
        // Every message is collected as text, so tests can count and read them.
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        form1 = std::make_unique<TForm1>();
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        form7 = std::make_unique<TForm7>(form1->PopupMenu2);

        links.keySetName = "Keys";
        links.startDir = start;
        links.programPath = start / "Keys";
        // The reload hook counts its calls, puts the original key file text into form7's memo and
        // returns reloadWorks, so a test can make the reload fail.
        links.reload = [this] {
            ++reloads;
            form7->Memo1->SetText(kKeyFileText);
            return reloadWorks;
        };
        links.editor = form7.get();
        // quit only counts: tests expect 1 after a success and 0 after any refusal or failure.
        links.quit = [this] { ++quits; };
    }
    void TearDown() override {
        // Gives write rights back in every folder under dir, the per-case copies included, before
        // the forms and the hive are torn down.
        UnlockAll(dir);
        // form7 and form3 were built on form1's PopupMenu2, so they are destroyed before form1.
        form7.reset();
        form3.reset();
        form1.reset();
        // The hook and the backend are reset so that later tests do not record into this fixture's
        // objects.
        SetMessageHook({});
        SetKeyboardBackend(nullptr);
        TempHive::TearDown();
    }

    // Types the name into the create panel's Edit24 and runs the clone on it; the result tells
    // whether a new key set was made.
    bool CreateNew(const std::string& name) {
        form3->Edit24->SetText(name);
        return DesignCreateNew(*form3, links);
    }

    fs::path start;
    std::shared_ptr<RecordingKeyboard> keyboard;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm7> form7;
    CloneLinks links;
    bool reloadWorks = true;
    int reloads = 0;
    int quits = 0;
    std::vector<std::string> messages;
};

TEST_F(CloneTest, MakesTheNewKeySetBesideTheOldAndQuits) {
    // Taken before the clone, to prove later that nothing else in the start folder changed.
    const std::vector<std::string> before = Listing(start);
    ASSERT_TRUE(CreateNew("Music"));

    const fs::path music = start / "Music";
    // The copy holds the hidden files, the link with the same relative target, both trees with
    // their empty and locked folders, the program renamed to "Music" and the key file as
    // "Music.txt"; "other" and the old "Keys" names are absent.
    EXPECT_EQ(Listing(music), (std::vector<std::string>{
                                  ".hidden = hidden file",
                                  "1 pictures/",
                                  "1 pictures/.hidden.png = hidden picture",
                                  "1 pictures/empty/",
                                  "1 pictures/locked/",
                                  "1 pictures/locked/green.png = green",
                                  "1 pictures/red.png = red",
                                  "1 pictures/sub/",
                                  "1 pictures/sub/blue.png = blue",
                                  "2 sounds/",
                                  "2 sounds/click.wav = click",
                                  "2 sounds/intro.wav = intro",
                                  "IdleShow.png = idle picture",
                                  "Music = the program",
                                  "Music.txt = " + kClonedText,
                                  "idle link.png -> IdleShow.png",
                              }));
    // The renamed program keeps owner and others execute from its 0755 source.
    const fs::perms run = fs::status(music / "Music").permissions();
    EXPECT_NE(run & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(run & fs::perms::others_exec, fs::perms::none);
    // The copy of the locked folder keeps exactly owner read and execute.
    EXPECT_EQ(fs::status(music / "1 pictures" / "locked").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(music / "1 pictures" / "locked", fs::perms::owner_all);

    // The start folder is as before but for the new folder.
    std::vector<std::string> after = Listing(start);
    // Drops every entry whose relative path starts with "Music", which is the new folder and
    // everything below it, e.g. "Music/" and "Music/2 sounds/click.wav".
    std::erase_if(after, [](const std::string& e) { return e.rfind("Music", 0) == 0; });
    EXPECT_EQ(after, before);

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form7->Memo1->Text(), kClonedText); // the memo shows what was written
    // After a success the name box is emptied.
    EXPECT_EQ(form3->Edit24->Text(), "");
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(keyboard->events.empty()); // the quit keys once more
}

// Under a umask that lets the group or everyone write, the clone is still closed to other
// writers: every folder and file takes its source's permissions without write for group or
// others (and a copy is never readable by more people than its source).
TEST_F(CloneTest, TheCloneIsWritableByNoOneElseWhateverTheUmask) {
    // Some modes give group or others write (0775, 0777, 0666, 0664) and some give less (0750,
    // 0640, 0600); the empty name is the start folder itself, whose copy is the new "Music"
    // folder.
    const std::map<std::string, mode_t> sources = {
        {"", 0775},
        {"1 pictures", 0777},
        {"1 pictures/sub", 0750},
        {"1 pictures/red.png", 0666},
        {"1 pictures/sub/blue.png", 0600},
        {"2 sounds", 0755},
        {"2 sounds/click.wav", 0640},
        {"IdleShow.png", 0664},
        {"Keys", 0777},
    };
    for (const auto& [name, mode] : sources)
        ASSERT_EQ(::chmod((start / name).c_str(), mode), 0) << name;
    // The clone runs once under umask 0 and once under 002, and both runs must give the same
    // modes.
    for (const mode_t mask : {mode_t(0), mode_t(002)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const mode_t before = ::umask(mask);
        // The old umask is put back right after the call, before any assertion can end the test.
        const bool made = CreateNew("Music");
        ::umask(before);
        ASSERT_TRUE(made) << (messages.empty() ? "" : messages[0]);
        const fs::path music = start / "Music";
        for (const auto& [name, mode] : sources) {
            SCOPED_TRACE(name);
            // The program "Keys" is copied under the new name "Music"; all other names stay as
            // they are.
            const fs::path copy = music / (name == "Keys" ? "Music" : name);
            struct stat st {};
            ASSERT_EQ(::stat(copy.c_str(), &st), 0);
            // The expected mode is the source's with group and others write cleared: 0777 becomes
            // 0755, 0666 becomes 0644, and 0640 and 0600 stay as they are.
            EXPECT_EQ(st.st_mode & 07777, mode & 0755);
        }
        for (auto it = fs::recursive_directory_iterator(music);
             it != fs::recursive_directory_iterator(); ++it) {
            struct stat st {};
            // lstat keeps links as links; their modes are not checked, since Linux gives every
            // link all permission bits.
            ASSERT_EQ(::lstat(it->path().c_str(), &st), 0);
            if (!S_ISLNK(st.st_mode)) {
                EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << it->path();
            }
        }
        // The copy is unlocked and removed so that the second umask run can create "Music" again.
        UnlockAll(music);
        fs::remove_all(music);
    }
}

TEST_F(CloneTest, APlaceOfTheProgramElsewhereOrALinkGivesACopyOfTheProgram) {
    // Started through a link in the start folder to the program that lies elsewhere.
    WriteBytes(dir / "bin" / "tolvane", "the real program");
    // The real program has no execute bit at all.
    fs::permissions(dir / "bin" / "tolvane", fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(start / "Keys");
    // start/Keys is now an absolute link to that program.
    fs::create_symlink(dir / "bin" / "tolvane", start / "Keys");
    ASSERT_TRUE(CreateNew("Music")) << (messages.empty() ? "" : messages[0]);
    // The clone copies the bytes the link points to into a regular file and gives it owner
    // execute, though its source had none.
    EXPECT_FALSE(fs::is_symlink(start / "Music" / "Music"));
    EXPECT_EQ(ReadBytes(start / "Music" / "Music"), "the real program");
    EXPECT_NE(fs::status(start / "Music" / "Music").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // No entry named "Keys", link or otherwise, appears in the new folder.
    EXPECT_FALSE(fs::exists(fs::symlink_status(start / "Music" / "Keys")));
    EXPECT_TRUE(fs::is_symlink(start / "Keys")); // the running key set keeps its link
}

TEST_F(CloneTest, AnEmptyNameOnlyReloads) {
    const std::vector<std::string> before = Listing(start);
    // An empty name makes no key set, but the reload still runs once and puts the key file text
    // back into the memo.
    EXPECT_FALSE(CreateNew(""));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(form7->Memo1->Text(), kKeyFileText);
    EXPECT_EQ(Listing(start), before);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(CloneTest, AFailedReloadStopsTheClone) {
    reloadWorks = false; // the writer has shown its own message
    const std::vector<std::string> before = Listing(start);
    // When the reload reports failure, the clone stops without a message of its own and without
    // touching the folder.
    EXPECT_FALSE(CreateNew("Music"));
    EXPECT_EQ(Listing(start), before);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(quits, 0);
}

struct NameCase {
    const char* what;
    std::string name;
};

TEST_F(CloneTest, RefusesNamesThatBreakPathsOrScripts) {
    // Each case holds one character or form that must be refused; 101 bytes is refused, while the
    // next test accepts exactly 100.
    const NameCase cases[] = {
        {"the current folder", "."},
        {"the parent folder", ".."},
        {"longer than 100 bytes", std::string(101, 'a')},
        {"a slash", "a/b"},
        {"a backslash", "a\\b"},
        {"a tab", "a\tb"},
        {"a line break", "a\nb"},
        {"a delete character", "a\x7f"},
        {"a double quote", "a\"b"},
        {"an ampersand", "a&b"},
        {"a pipe", "a|b"},
        {"a less-than sign", "a<b"},
        {"a greater-than sign", "a>b"},
        {"a semicolon", "a;b"},
        {"a comma", "a,b"},
        {"a percent sign", "a%b"},
        {"a backquote", "a`b"},
        {"this key set's name and a blank, which scripts read as \"Keys\"", "Keys "},
        {"a trailing blank", "Music "},
        {"a leading blank", " Music"},
        {"blanks only", "   "},
        {"a trailing tab", "Music\t"},
        {"a leading tab", "\tMusic"},
        {"\".exe\" at the end, which the program's name loses", "Music.exe"},
        {"\".EXE\" at the end", "Music.EXE"},
        {"\".exe\" alone", ".exe"},
    };
    const std::vector<std::string> before = Listing(start);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so each refusal must give exactly one message.
        messages.clear();
        EXPECT_FALSE(CreateNew(c.name));
        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 only matches at the start, so the message must begin with the
        // refusal text.
        EXPECT_EQ(messages[0].rfind("error, the new name is refused: ", 0), 0u) << messages[0];
        EXPECT_EQ(Listing(start), before);
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(form3->Edit24->Text(), c.name); // left for the user to mend
    }
}

TEST_F(CloneTest, TakesNamesThatFitEverywhere) {
    const NameCase cases[] = {
        {"blanks inside", "My Music"},
        {"exactly 100 bytes", std::string(100, 'm')},
        {"letters beyond ASCII", "M\xC3\xBAsica"},
        {"a dot inside", "music.v2"},
        {"\".exe\" inside", "music.exe2"},
        {"another extension", "music.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // CloneNameRefusal gives no value for a name it takes, so these checks run the name rules
        // alone without touching any folder.
        EXPECT_EQ(CloneNameRefusal(c.name), std::nullopt);
    }
}

// arrange changes the case's copy of the start folder before the clone runs; says is a piece of
// text that the single message must contain.
struct FailureCase {
    const char* what;
    std::string name;
    std::function<void(const fs::path& start)> arrange;
    const char* says; // a part of the message
};

TEST_F(CloneTest, AFailedStepLeavesNothingBehindAndTheProgramRunning) {
    const FailureCase cases[] = {
        {"no sound folder", "Music",
         [](const fs::path& s) { fs::rename(s / "2 sounds", s.parent_path() / "sounds"); },
         "copying the sounds"},
        {"no picture folder", "Music",
         [](const fs::path& s) { fs::rename(s / "1 pictures", s.parent_path() / "pictures"); },
         "copying the pictures"},
        {"a folder of that name", "Music",
         [](const fs::path& s) { fs::create_directory(s / "Music"); }, "Music exists"},
        {"a file of that name", "Music", [](const fs::path& s) { WriteBytes(s / "Music", "x"); },
         "Music exists"},
        {"its key file exists", "Music",
         [](const fs::path& s) { WriteBytes(s / "Music.txt", "x"); }, "Music.txt exists"},
        {"its key file in another letter case", "Music",
         [](const fs::path& s) { WriteBytes(s / "MUSIC.TXT", "x"); }, "MUSIC.TXT exists"},
        {"a folder of that name in another case", "Music",
         [](const fs::path& s) { fs::create_directory(s / "music"); }, "music exists"},
        {"the key set's own name in another case", "keys", [](const fs::path&) {},
         "this key set's own name"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in its own copy of the start folder, named after the case, so one case's
        // changes never reach the next.
        const fs::path place = dir / c.what;
        // Copying into a new folder that only allows read and execute would fail, so the locked
        // folder is opened first and then locked again in both places.
        UnlockAll(start);
        fs::copy(start, place, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const fs::path& p : {start, place})
            fs::permissions(p / "1 pictures" / "locked",
                            fs::perms::owner_read | fs::perms::owner_exec);
        // arrange runs before `before` is taken, so the listing already holds the case's own
        // change, such as a folder moved away.
        c.arrange(place);
        links.startDir = place;
        links.programPath = place / "Keys";
        const std::vector<std::string> before = Listing(place);
        messages.clear();

        EXPECT_FALSE(CreateNew(c.name));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("error, ", 0), 0u) << messages[0];
        // The message names the step that failed or the name that clashes; letter case still
        // clashes, so "MUSIC.TXT" and "music" block "Music", and "keys" is the running key set's
        // own name.
        EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
        EXPECT_EQ(Listing(place), before) << messages[0];
        EXPECT_EQ(quits, 0);
        // keyboard is never cleared between cases, so an empty record shows that no case sent the
        // quit keys.
        EXPECT_TRUE(keyboard->events.empty());
    }
}

TEST_F(CloneTest, AReadOnlyStartFolderStopsBeforeAnythingIsMade) {
    const std::vector<std::string> before = Listing(start);
    ReadOnlyFolder locked(start);
    // If the probe can still be made, as for a superuser whose immutable flag did not take, the
    // test is skipped.
    if (!locked.Holds())
        GTEST_SKIP() << "this file system lets this user write in a read-only folder";
    EXPECT_FALSE(CreateNew("Music"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("writing the new key file"), std::string::npos) << messages[0];
    // The failure is reported at writing the key file, with its full path, and the listing then
    // shows that nothing was made.
    EXPECT_NE(messages[0].find((start / "Music.txt").string()), std::string::npos);
    EXPECT_EQ(Listing(start), before);
    EXPECT_EQ(quits, 0);
}

} // namespace
} // namespace tolvane::test
