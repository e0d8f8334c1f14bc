// Saving the key file: the file is replaced whole, the previous one kept as ".bak"; a save
// that cannot be written leaves the old file as it was and says so; save and restart saves
// what the memo holds and refuses an empty memo, which is no key file, without a restart.
#include "core/KeySave.h"
#include "core/FieldList.h"
#include "core/RegistryDefaults.h"
#include "forms/TForm1.h"
#include "forms/TForm7.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/process/Process.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/report/Report.h"
#include "support/KeyFileFixture.h"
#include "support/QtApp.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::TempPlace;

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "hive.sqlite3") // made when first used
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KeySave, ReplacesTheFileAndKeepsThePreviousOne) {
    TempPlace place;
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    const std::string text = "new \xE9\r\nline\r\n";
    EXPECT_FALSE(SaveKeyFileText(file, text));
    EXPECT_EQ(TempPlace::ReadBytes(file), text);
    EXPECT_EQ(TempPlace::ReadBytes(KeyFileBackupPath(file)), "old\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(place.root), (std::vector<std::string>{"Keys.txt", "Keys.txt.bak", "work"}));

    // The next save backs up the text it replaces.
    EXPECT_FALSE(SaveKeyFileText(file, "third\r\n"));
    EXPECT_EQ(TempPlace::ReadBytes(KeyFileBackupPath(file)), text);

    // Saved through a link, the link stays and the file it names gets the text.
    const fs::path link = place.root / "work" / "Link.txt";
    fs::create_symlink(file, link);
    EXPECT_FALSE(SaveKeyFileText(link, "fourth\r\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempPlace::ReadBytes(file), "fourth\r\n");
}

// A key file text the reader takes: the header, one key and the end record.
std::string KeyText(const std::string& note = "note") {
    std::vector<std::string> lines = test::Join(
        {test::Header(),
         test::BlockRecord("1 pictures\\a.png", "", "a,0,0,0,100,100,100,0,0,0,3;", ".ahk", {note}),
         test::EndRecord()});
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// While alive, files of this process may not grow past `bytes`; writing further fails with
// EFBIG as a full disk fails with ENOSPC (SIGXFSZ ignored, so the write reports it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }

private:
    rlimit before_{};
    void (*signalBefore_)(int) = nullptr;
};

// A save that cannot be written, or that the user may not make, leaves the old key file as it
// was, says so naming the file, and starts no restart. A key file the user made read-only (or
// keeps in a read-only folder) is refused before the scripts are told to quit, also for the
// superuser, whom permission bits do not stop.
TEST(KeySave, FailedSaveLeavesTheOldFile) {
    TempPlace place;
    auto launcher = std::make_shared<RecordingLauncher>();
    auto keyboard = std::make_shared<RecordingKeyboard>();
    SetProcessLauncher(launcher);
    SetKeyboardBackend(keyboard);
    RegWriteString(KeySetKey("Keys"), "AutohotkeySuspend", "{f11}", HKEY_CURRENT_USER);
    RegWriteString(KeySetKey("Keys"), "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
    const fs::path folder = place.root / "set";
    fs::create_directory(folder);
    const fs::path file = folder / "Keys.txt";
    const SaveRestartContext context{"Keys", file, {place.workDir, "/usr/bin/tolvane-ahk"}};
    fs::path temp = file;
    temp += ".saving-" + std::to_string(::getpid());
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms readOnlyFolder =
        readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    std::optional<FileSizeLimit> limit;
    // Permission bits do not stop the superuser: for it, no write bit at all is the refusal.
    const std::string refused = ::geteuid() == 0 ? "is read-only" : "may not be written";

    struct Case {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
        std::string why;  // the reason after the file's name
        bool scriptsTold; // the quit keys went out before the save failed
        std::string text = KeyText();
        bool namesTemporary = false; // the message names the temporary file, not the key file
    };
    const std::vector<Case> cases = {
        {"a key file without write permission (0444)", [&] { fs::permissions(file, readOnly); },
         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); },
         "the file " + refused, false},
        {"a folder without write permission (0555)",
         [&] { fs::permissions(folder, readOnlyFolder); },
         [&] { fs::permissions(folder, fs::perms::owner_all); },
         "its folder " + folder.string() + " " + refused, false},
        {"the temporary name taken (by a folder, which stays)",
         [&] { fs::create_directories(temp / "in use"); },
         [&] {
             EXPECT_TRUE(fs::exists(temp / "in use"));
             fs::remove_all(temp);
         },
         "File exists", true, KeyText(), true},
        {"a full disk (the file size limit reached)", [&] { limit.emplace(16 * 1024); },
         [&] { limit.reset(); }, "File too large", true, KeyText(std::string(64 * 1024, 'n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old\r\n";
        launcher->started.clear();
        keyboard->events.clear();
        c.block();
        const std::optional<std::string> failed = SaveTextAndRestart(context, c.text);
        c.unblock();
        ASSERT_TRUE(failed);
        const std::string named =
            c.namesTemporary ? "error, the key file could not be saved: its temporary file " +
                                   temp.string() + " cannot be made: "
                             : "error, the key file could not be saved: " + file.string() + ": ";
        EXPECT_EQ(failed->substr(0, named.size()), named) << *failed;
        EXPECT_NE(failed->find(c.why, named.size()), std::string::npos) << *failed;
        EXPECT_EQ(TempPlace::ReadBytes(file), "old\r\n");
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"Keys.txt"});
        EXPECT_TRUE(launcher->started.empty());
        EXPECT_EQ(!keyboard->events.empty(), c.scriptsTold);
    }
    SetProcessLauncher(nullptr);
    SetKeyboardBackend(nullptr);
}

TEST(KeySave, SaveAndRestart) {
    TempPlace place;
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";
    SaveRestartContext context{"Keys", file, {place.workDir, "/bin/true"}};

    // An empty memo is no key file: it is refused, the file stays and nothing restarts (the
    // design window's button fills an empty memo as "Reload" does before it saves).
    EXPECT_FALSE(SaveAndRestart(context, std::string()));
    EXPECT_EQ(TempPlace::ReadBytes(file), "old\r\n");
    ASSERT_EQ(place.messages.size(), 1u);
    EXPECT_EQ(place.messages[0].second.rfind("error, not saved: ", 0), 0u);
    place.messages.clear();

    EXPECT_TRUE(SaveAndRestart(context, KeyText("typed \xE9")));
    EXPECT_EQ(TempPlace::ReadBytes(file), KeyText("typed \xE9"));

    // Text the reader would refuse is not saved and starts no restart.
    const std::string saved = KeyText("typed \xE9");
    const std::string cut = saved.substr(0, saved.rfind("<<<"));
    for (const std::string& text : {std::string("x\r\n"), cut, saved.substr(0, 200)}) {
        place.messages.clear();
        EXPECT_FALSE(SaveAndRestart(context, text));
        ASSERT_EQ(place.messages.size(), 1u);
        EXPECT_EQ(place.messages[0].second.rfind("error, not saved: ", 0), 0u);
        EXPECT_EQ(TempPlace::ReadBytes(file), saved);
    }
    place.messages.clear();

    // A file that cannot be saved starts no restart and says why.
    context.keyFilePath = place.root / "no such folder" / "Keys.txt";
    context.place.interpreter = (place.root / "must not run").string();
    EXPECT_FALSE(SaveAndRestart(context, KeyText()));
    ASSERT_EQ(place.messages.size(), 1u);
    EXPECT_EQ(place.messages[0].second.rfind("error, the key file could not be saved: ", 0), 0u);
}

// Before anything is saved the text is read as start-up will read it; what start-up would
// refuse is not saved, the message names the line, and no restart starts.
TEST(KeySave, RefusesTextStartUpWouldRefuse) {
    TempPlace place;
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";
    const SaveRestartContext context{"Keys", file, {place.workDir, "/bin/true"}};
    const std::string settings = test::SettingsLine;
    const auto with = [](std::vector<std::string> header, std::vector<std::string> key) {
        std::vector<std::string> lines = test::Join({header, key, test::EndRecord()});
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    };
    const auto header = [&](int index, const std::string& line) {
        std::vector<std::string> h = test::Header();
        h[static_cast<size_t>(index)] = line;
        return h;
    };
    const auto settingsWith = [&](int entry, const std::string& value) {
        std::vector<std::string> v = ParseFieldList(settings);
        v[static_cast<size_t>(entry - 1)] = value;
        std::string line;
        for (const std::string& x : v)
            line += x + ",";
        line.back() = ';';
        return header(4, line);
    };
    const auto key = [](const std::string& picture, const std::string& fields) {
        return test::BlockRecord(picture, "", fields, ".ahk", {"x"});
    };
    const std::string pic = "1 pictures\\a.png";
    const std::string good = "a,0,0,0,100,100,100,0,0,0,3;";
    struct Case {
        const char* what;
        std::string text;
        std::string message; // empty: saved
    };
    const std::vector<Case> cases = {
        {"a key set start-up takes", with(test::Header(), key(pic, good)), ""},
        {"no qb tag", with(header(0, "Tolvane"), key(pic, good)),
         "error, not saved: line 1 does not begin with qb"},
        {"a misspelt position word", with(settingsWith(1, "lefft"), key(pic, good)),
         "error, not saved: line 5: value 1 \"lefft\" is not a window position or size"},
        {"a crossed position word", with(settingsWith(8, "left"), key(pic, good)),
         "error, not saved: line 5: value 8 \"left\" is not a window position or size"},
        {"a box width that is no number", with(settingsWith(9, "wide"), key(pic, good)),
         "error, not saved: line 5: value 9 \"wide\" is not a window position or size"},
        {"control characters in a value, shown escaped and whole",
         with(settingsWith(1, std::string("le\0ft\a!", 7)), key(pic, good)),
         "error, not saved: line 5: value 1 \"le\\x00ft\\x07!\" is not a window position or "
         "size"},
        {"a position that is no number",
         with(test::Header(), key(pic, "a,1x,0,0,100,100,100,0,0,0,3;")),
         "error, not saved: line 19 (key 1): field 2 \"1x\" is not a number"},
        {"a shape kind that is no number",
         with(test::Header(), key(pic, "a,0,0,0,100,100,100,0,0,0,cube;")),
         "error, not saved: line 19 (key 1): field 11 \"cube\" is not a number"},
        {"tiles that are no number",
         with(test::Header(), key(pic, "a,0,0,0,100,100,100,0,0,0,1,0,0,0,0,,,two,1;")),
         "error, not saved: line 19 (key 1): field 18: "},
        {"a key without picture and sound builds nothing: its fields are free",
         with(test::Header(), key("", "a,1x,,,")), ""},
        {"a shape kind that builds nothing",
         with(test::Header(), key(pic, "a,1x,0,0,1,1,1,0,0,0,7;")), ""},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old\r\n";
        fs::remove(KeyFileBackupPath(file));
        place.messages.clear();
        const std::optional<std::string> refused = SaveTextAndRestart(context, c.text);
        if (c.message.empty()) {
            EXPECT_EQ(refused, std::nullopt) << c.what;
            EXPECT_EQ(TempPlace::ReadBytes(file), c.text) << c.what;
        } else {
            ASSERT_TRUE(refused) << c.what;
            // As the box shows it.
            const std::string shown = ReportableText(*refused);
            EXPECT_EQ(shown.substr(0, c.message.size()), c.message) << c.what;
            EXPECT_EQ(TempPlace::ReadBytes(file), "old\r\n") << c.what;
            EXPECT_FALSE(fs::exists(KeyFileBackupPath(file))) << c.what;
        }
    }
}

// A killed save leaves "<key file>.saving-<pid>"; the next save removes those whose process is
// gone, and leaves another file's, a running process's and other names alone.
TEST(KeySave, RemovesTemporariesOfSavesThatDied) {
    TempPlace place;
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";
    const std::string running = std::to_string(::getppid());
    struct Case {
        const char* what;
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"a process that is gone", "Keys.txt.saving-999999999", true},
        {"another one that is gone", "Keys.txt.saving-999999998", true},
        {"a process still running", "Keys.txt.saving-" + running, false},
        {"another key file's", "Other.txt.saving-999999999", false},
        {"not a process number", "Keys.txt.saving-abc", false},
    };
    for (const Case& c : cases)
        std::ofstream(place.root / c.name) << "half";
    EXPECT_FALSE(SaveKeyFileText(file, "new\r\n"));
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(place.root / c.name), !c.removed) << c.what;
    EXPECT_EQ(TempPlace::ReadBytes(file), "new\r\n");
}

// The scripts hear the suspend keys and the quit keys once each before the restart starts: a
// second round of quit keys would land in the user's window.
TEST(KeySave, SendsEachHotkeyOnceThenStartsTheRestart) {
    TempPlace place;
    auto launcher = std::make_shared<RecordingLauncher>();
    auto keyboard = std::make_shared<RecordingKeyboard>();
    SetProcessLauncher(launcher);
    SetKeyboardBackend(keyboard);
    const std::string key = KeySetKey("Keys");
    RegWriteString(key, "AutohotkeySuspend", "{f11}", HKEY_CURRENT_USER);
    RegWriteString(key, "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";

    const SaveRestartContext context{"Keys", file, {place.workDir, "/usr/bin/tolvane-ahk"}};
    EXPECT_EQ(SaveTextAndRestart(context, KeyText()), std::nullopt);
    auto downs = [&](uint8_t vk) {
        int n = 0;
        for (const RecordingKeyboard::Event& e : keyboard->events)
            n += e.vk == vk && !(e.flags & KEYEVENTF_KEYUP);
        return n;
    };
    EXPECT_EQ(downs(0x7A), 1); // F11
    EXPECT_EQ(downs('Q'), 1);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0],
              (std::vector<std::string>{"/usr/bin/tolvane-ahk",
                                        (place.workDir / "restart.ahk").string()}));
    EXPECT_EQ(TempPlace::ReadBytes(file), KeyText());

    // A save that fails starts nothing.
    launcher->started.clear();
    const SaveRestartContext nowhere{"Keys", place.root / "no such folder" / "Keys.txt",
                                     context.place};
    EXPECT_NE(SaveTextAndRestart(nowhere, KeyText()), std::nullopt);
    EXPECT_TRUE(launcher->started.empty());
    SetProcessLauncher(nullptr);
    SetKeyboardBackend(nullptr);
}

} // namespace
} // namespace tolvane

namespace tolvane {
namespace {

// "Save and Restart prog" on the running key set's paths saves the editor's memo; without a
// work directory it says so and saves nothing.
TEST(KeySave, SaveAndRestartOnTheWindows) {
    test::App();
    TempPlace place;
    const fs::path file = place.root / "Keys.txt";
    std::ofstream(file, std::ios::binary) << "old\r\n";
    TForm1 form1;
    TForm7 editor;
    form1.KeyFilePath = file.string();
    form1.AutoHotkeyPath = "/bin/true";
    editor.Memo1->SetText(KeyText("two \xE9"));

    EXPECT_FALSE(SaveAndRestart(form1, editor));
    ASSERT_EQ(place.messages.size(), 1u);
    EXPECT_EQ(place.messages[0].second.rfind("error, no work directory", 0), 0u);
    EXPECT_EQ(TempPlace::ReadBytes(file), "old\r\n");

    form1.WorkDir = place.workDir.string();
    EXPECT_TRUE(SaveAndRestart(form1, editor));
    EXPECT_EQ(TempPlace::ReadBytes(file), KeyText("two \xE9"));
}

} // namespace
} // namespace tolvane
