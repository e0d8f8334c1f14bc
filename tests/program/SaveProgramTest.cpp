// Design work saved from the real program under its own X server and window manager: a key
// moved by a script's command and another by Range Set, "Reload" and "Save and Restart prog"
// put both places into the key file, keep the previous file, start the restart script, and the
// saved key set starts again; "Create new Quibs" appends copies of a key range. A key dragged
// and saved without "Reload" is saved too; a save that is refused says what is in the way and
// restarts nothing; the temporary files of saves that were killed go at the next start.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace tolvane::e2e {
namespace {

using namespace std::chrono_literals;

// The menu panel shows while the pointer rests over the window.
constexpr std::chrono::milliseconds kHover{500};

std::string MessagesOf(const KeySetFixture& f) {
    std::string all;
    for (const Message& m : f.Messages())
        all += m.caption + ": " + m.text + "\n";
    return all;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fields lines of the ordinary keys, in order: the line three after each picture line
// that is not the end record's.
std::vector<std::string> FieldsLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    std::vector<std::string> fields;
    for (size_t i = 15; i + 3 < lines.size(); ++i) {
        if (lines[i] == "1 pictures\\none")
            break;
        if (lines[i].rfind("1 pictures\\", 0) == 0 && i + 5 < lines.size() && lines[i + 5] == ">>>")
            fields.push_back(lines[i + 3]);
    }
    return fields;
}

// A user at the design window: clicks at client places, types into edits.
class DesignWindowUser {
public:
    DesignWindowUser(ProgramRun& run) : run_(run) {}

    bool Find() {
        return run_.WaitFor(
            [&] {
                for (const XWindow& w : run_.Windows())
                    if (w.viewable && w.title.find("Design Modus") != std::string::npos) {
                        window_ = w;
                        return true;
                    }
                return false;
            },
            15s);
    }
    bool Click(int x, int y) { return ClickAt(window_.x + x, window_.y + y); }
    // Clicks into the edit at (x, y), replaces its text by `text`.
    bool Type(int x, int y, const std::string& text) {
        if (!Click(x, y))
            return false;
        test::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
        test::Xdotool({"type", "--delay", "30", "--", QString::fromStdString(text)});
        return true;
    }

private:
    ProgramRun& run_;
    XWindow window_;
};

// Client places of the design window's controls (their panels' offsets added).
constexpr int kKeyBeginX = 140, kKeyBeginY = 34; // Edit1
constexpr int kKeyEndX = 204, kKeyEndY = 34;     // Edit2
constexpr int kSetX = 272, kSetY = 28;           // move_key
constexpr int kModeXX = 80, kModeXY = 96;        // RadioButton16 "x"
constexpr int kEditXX = 126, kEditXY = 98;       // Edit5, in "move key"
constexpr int kCopiesX = 30, kCopiesY = 522;     // Edit23
constexpr int kCreateX = 112, kCreateY = 525;    // Button11
constexpr int kReloadX = 312, kReloadY = 564;    // Button5
constexpr int kSaveX = 284, kSaveY = 636;        // Button2

void Prepare(KeySetFixture& f) {
    f.keys.Setting(1, "500");
    f.keys.Setting(2, "100");
    f.keys.Setting(6, "0");  // no auto-hide
    f.keys.Setting(19, "1"); // the menu panel shown
    f.keys.Setting(26, "1"); // and pinned open
    KeySpec red, blue;
    red.picture = "1 pictures\\red.png";
    red.x = "-100";
    red.width = "80";
    red.height = "80";
    blue = red;
    blue.picture = "1 pictures\\blue.png";
    blue.x = "100";
    f.keys.keys = {red, blue};
    f.Write();
}

// Starts the program and switches design mode on with the menu panel's "D".
bool StartDesignMode(KeySetFixture& f, ProgramRun& run, DesignWindowUser& user,
                     size_t startsBefore) {
    if (!run.WaitFor([&] { return f.Starts().size() == startsBefore + 1; }))
        return false;
    const auto window = run.WaitForWindow(f.Caption());
    if (!window)
        return false;
    const int panelLeft = 170; // the 59 wide panel centred on the 400 wide window
    if (!ClickAt(window->x + panelLeft + 12, window->y + 57, kHover))
        return false;
    return user.Find();
}

TEST(SaveInTheProgram, ReloadSaveAndRestartKeepsBothMovesAndTheSetStartsAgain) {
    KeySetFixture f("Save Keys");
    Prepare(f);
    const std::string before = ReadBytes(f.KeyFilePath());
    {
        ProgramRun run(f);
        DesignWindowUser user(run);
        // A script moves key 1 through its command value.
        ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })) << run.Stderr();
        Hive hive(f.HivePath());
        const std::string key = Hive::KeySetKey(f.Name());
        hive.WriteString(key, "MoveKey", "1[1;1;250;0;0]");
        ASSERT_TRUE(run.WaitFor(
            [&] { return hive.String(key, "MoveKey") == "0[1;40;0;100;100] //x;y;z"; }, 5s));
        ASSERT_TRUE(StartDesignMode(f, run, user, 0)) << run.Stderr();

        // Range Set moves key 2 in x.
        ASSERT_TRUE(user.Type(kKeyBeginX, kKeyBeginY, "2"));
        ASSERT_TRUE(user.Type(kKeyEndX, kKeyEndY, "2"));
        ASSERT_TRUE(user.Click(kModeXX, kModeXY));
        ASSERT_TRUE(user.Type(kEditXX, kEditXY, "-150"));
        ASSERT_TRUE(user.Click(kSetX, kSetY));
        ASSERT_TRUE(user.Click(kReloadX, kReloadY));
        ASSERT_TRUE(user.Click(kSaveX, kSaveY));

        ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; }, 15s)) << run.Stderr();
        const auto restart = f.Starts().back();
        ASSERT_FALSE(restart.argv.empty());
        EXPECT_EQ(fs::path(restart.argv.back()).filename(), "restart.ahk");
        EXPECT_TRUE(f.Messages().empty()) << MessagesOf(f);
        run.Stop();
    }
    const std::string saved = ReadBytes(f.KeyFilePath());
    const std::vector<std::string> fields = FieldsLines(saved);
    ASSERT_EQ(fields.size(), 2u) << saved;
    EXPECT_EQ(fields[0].substr(0, 6), "a,250,") << fields[0];
    EXPECT_EQ(fields[1].substr(0, 7), "a,-150,") << fields[1];
    fs::path backup = f.KeyFilePath();
    backup += ".bak";
    EXPECT_EQ(ReadBytes(backup), before);

    // The saved key set starts again, without a message.
    ProgramRun again(f);
    ASSERT_TRUE(again.WaitFor([&] { return f.Starts().size() == 3; })) << again.Stderr();
    EXPECT_TRUE(again.WaitForWindow(f.Caption()).has_value());
    EXPECT_TRUE(again.Running());
    EXPECT_TRUE(f.Messages().empty()) << MessagesOf(f);
}

TEST(SaveInTheProgram, CreateNewQuibsAppendsCopiesOfTheRange) {
    KeySetFixture f("Copy Keys");
    Prepare(f);
    ProgramRun run(f);
    DesignWindowUser user(run);
    ASSERT_TRUE(StartDesignMode(f, run, user, 0)) << run.Stderr();

    ASSERT_TRUE(user.Type(kKeyBeginX, kKeyBeginY, "1"));
    ASSERT_TRUE(user.Type(kKeyEndX, kKeyEndY, "2"));
    ASSERT_TRUE(user.Type(kCopiesX, kCopiesY, "2"));
    ASSERT_TRUE(user.Click(kCreateX, kCreateY));
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; }, 15s)) << run.Stderr();
    EXPECT_TRUE(f.Messages().empty()) << MessagesOf(f);
    const std::vector<std::string> fields = FieldsLines(ReadBytes(f.KeyFilePath()));
    ASSERT_EQ(fields.size(), 6u); // keys 1 and 2, then 1, 2, 1, 2 again
    EXPECT_EQ(fields[2], fields[0]);
    EXPECT_EQ(fields[3], fields[1]);
    EXPECT_EQ(fields[4], fields[0]);
    EXPECT_EQ(fields[5], fields[1]);
}

// The main window's picture, and where a key of `colour` is drawn in it, on the screen.
std::optional<QPoint> KeyOnScreen(const XWindow& window, const QColor& colour) {
    const std::optional<QPoint> at = CentreOf(CaptureWindow(window), colour);
    if (!at)
        return std::nullopt;
    return QPoint(window.x + at->x(), window.y + at->y());
}

// A user's drag with the left button, in small steps as a hand moves.
void Drag(const QPoint& from, int dx) {
    test::Xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
    test::Xdotool({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i)
        test::Xdotool({"mousemove", "--sync", QString::number(from.x() + dx * i / 10),
                       QString::number(from.y())});
    test::Xdotool({"mouseup", "1"});
}

// The design work is saved by "Save and Restart prog" alone: with the editor still empty the
// key file is regenerated as "Reload" would, saved (the previous file kept), then restarted.
TEST(SaveInTheProgram, SaveWithoutReloadKeepsADraggedKey) {
    KeySetFixture f("Drag Keys");
    Prepare(f);
    const std::string before = ReadBytes(f.KeyFilePath());
    ProgramRun run(f);
    DesignWindowUser user(run);
    ASSERT_TRUE(StartDesignMode(f, run, user, 0)) << run.Stderr();
    const std::optional<XWindow> window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    // The mode "x": a drag moves the pressed key along x, a pixel of the drag a unit of the key
    // file (seen in perspective, the key moves less on the screen).
    ASSERT_TRUE(user.Click(kModeXX, kModeXY));
    std::optional<QPoint> red;
    ASSERT_TRUE(run.WaitFor([&] { return (red = KeyOnScreen(*window, Qt::red)).has_value(); }));
    Drag(*red, 60);
    ASSERT_TRUE(run.WaitFor([&] {
        const std::optional<QPoint> now = KeyOnScreen(*window, Qt::red);
        return now && now->x() > red->x() + 10;
    })) << "the key did not follow the drag";
    ASSERT_TRUE(user.Click(kSaveX, kSaveY));

    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; }, 15s)) << run.Stderr();
    EXPECT_EQ(fs::path(f.Starts().back().argv.back()).filename(), "restart.ahk");
    EXPECT_TRUE(f.Messages().empty()) << MessagesOf(f);
    const std::string saved = ReadBytes(f.KeyFilePath());
    const std::vector<std::string> fields = FieldsLines(saved);
    ASSERT_EQ(fields.size(), 2u) << saved;
    EXPECT_EQ(fields[0].substr(0, 6), "a,-40,") << fields[0];
    EXPECT_EQ(fields[1].substr(0, 6), "a,100,") << fields[1];
    fs::path backup = f.KeyFilePath();
    backup += ".bak";
    EXPECT_EQ(ReadBytes(backup), before);
}

// A save whose temporary file's name is taken (here by a folder of the user's) is refused with
// a message that names what is in the way; the key file, the folder and the running program
// stay, and no restart follows, also when the save first filled the empty editor.
TEST(SaveInTheProgram, RefusedSaveNamesWhatIsInTheWayAndStays) {
    struct Case {
        const char* what;
        bool reload; // "Reload" before "Save and Restart prog"
    };
    const Case cases[] = {
        {"after Reload", true},
        {"without Reload: the editor is filled first", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Keys");
        Prepare(f);
        const std::string before = ReadBytes(f.KeyFilePath());
        ProgramRun run(f);
        DesignWindowUser user(run);
        ASSERT_TRUE(StartDesignMode(f, run, user, 0)) << run.Stderr();
        fs::path inTheWay = f.KeyFilePath();
        inTheWay += ".saving-" + std::to_string(run.Pid());
        fs::create_directories(inTheWay / "in use");

        if (c.reload) {
            ASSERT_TRUE(user.Click(kReloadX, kReloadY));
        }
        ASSERT_TRUE(user.Click(kSaveX, kSaveY));
        if (!run.WaitFor([&] { return !f.Messages().empty(); }, 15s)) {
            ADD_FAILURE() << "no message; interpreter starts: " << f.Starts().size();
            continue;
        }
        const std::string text = f.Messages()[0].text;
        EXPECT_EQ(text.rfind("error, the key file could not be saved: ", 0), 0u) << text;
        EXPECT_NE(text.find(inTheWay.string() + " cannot be made: File exists"), std::string::npos)
            << text;
        EXPECT_TRUE(run.Running());
        EXPECT_EQ(f.Starts().size(), 1u);
        EXPECT_EQ(ReadBytes(f.KeyFilePath()), before);
        EXPECT_TRUE(fs::exists(inTheWay / "in use"));
    }
}

// The process ids of processes that have ended.
std::vector<pid_t> EndedProcesses(int count) {
    std::vector<pid_t> ended;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        ended.push_back(child);
    }
    return ended;
}

// A save killed half way left "<key file>.saving-<pid>": the next start removes it when its
// process is gone, and nothing else.
TEST(SaveInTheProgram, StartRemovesTheTemporaryFilesOfKilledSaves) {
    KeySetFixture f("Keys");
    Prepare(f);
    const std::vector<pid_t> ended = EndedProcesses(3);
    const std::string prefix = f.Name() + ".txt.saving-";
    enum Kind { File, Folder, Link };
    struct Case {
        const char* what;
        std::string name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"a save's temporary file whose process has ended", prefix + std::to_string(ended[0]), File,
         true},
        {"one whose process runs (it may be saving now)", prefix + std::to_string(::getpid()), File,
         false},
        {"a leading zero: no name a process writes", prefix + "0" + std::to_string(ended[0]), File,
         false},
        {"more after the number", prefix + std::to_string(ended[0]) + ".txt", File, false},
        {"no number", prefix, File, false},
        {"another key file's", "Other.txt.saving-" + std::to_string(ended[0]), File, false},
        {"a folder of that name", prefix + std::to_string(ended[1]), Folder, false},
        {"a link of that name", prefix + std::to_string(ended[2]), Link, false},
    };
    for (const Case& c : cases) {
        const fs::path path = f.SetDir() / c.name;
        if (c.kind == Folder)
            fs::create_directories(path);
        else if (c.kind == Link)
            fs::create_symlink(f.KeyFilePath(), path);
        else
            std::ofstream(path) << "half a key file";
    }
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })) << run.Stderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!fs::exists(fs::symlink_status(f.SetDir() / c.name)), c.removed);
    }
    EXPECT_TRUE(f.Messages().empty()) << MessagesOf(f);
}

} // namespace
} // namespace tolvane::e2e
