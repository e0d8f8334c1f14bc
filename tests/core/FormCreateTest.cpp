// The main window's creation in this process: what each phase leaves on the window, the
// scene, the tables and the timers, and how a failure ends it.
#include "channel/Taskbar.h"
#include "core/FieldList.h"
#include "core/KeyTable.h"
#include "core/Startup.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"
#include "support/KeyFileFixture.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// The process starts in a folder of its own, as a user starts the program beside its files;
// relative paths of the key file resolve against it.
const fs::path& StartRoot() {
    // Runs once per process: mkdtemp makes a uniquely named folder, canonical resolves its path so
    // paths built here compare equal to those the program derives, and the working directory and
    // PWD both move there; no test can run without it, hence the abort.
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "tolvane-fc-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        fs::path r = fs::canonical(pattern);
        fs::current_path(r);
        setenv("PWD", r.c_str(), 1);
        return r;
    }();
    return root;
}
// Initialized with the other namespace-scope objects, so the move into the folder happens before
// any SetUp or test body reads the current directory.
const bool startedThere = !StartRoot().empty();

// The folder goes when the tests are done.
class RemoveStartRoot : public ::testing::Environment {
public:
    // The error_code overload keeps a failed removal from throwing during teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(StartRoot(), ec);
    }
};
::testing::Environment* const removeStartRoot =
    ::testing::AddGlobalTestEnvironment(new RemoveStartRoot);

// Binary mode writes the bytes unchanged, so the CRLF line ends that Create builds reach the file
// as written.
void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class FormCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        const fs::path& r = StartRoot();
        // Each test points the registry store at a SQLite file in the start folder and reopens it;
        // the key table and settings are process globals, so they are emptied before every test.
        setenv("TOLVANE_REGISTRY", (r / "hive.sqlite3").c_str(), 1);
        RegReopen();
        ResetKeyTable();
        Settings.Clear();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Every picture is the same 4x4 blue PNG; the block record in Create names the red one as
        // 1 pictures\red.png, with a backslash.
        for (const char* name : {"IdleShow.png", "IdleHide.png", "1 pictures/red.png"}) {
            fs::create_directories((r / name).parent_path());
            ASSERT_TRUE(picture.save(QString::fromStdString((r / name).string()), "PNG"));
        }
        WriteFile(r / "2 sounds" / "intro.wav", "RIFF");
        WriteFile(r / "ahk", "#");
        // The launcher's started list receives the argument lists the program asks to start, and
        // the hooks collect message texts and pause lengths into the fixture, so a failure can be
        // checked after the fact.
        launcher = std::make_shared<RecordingLauncher>();
        SetProcessLauncher(launcher);
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        SetPauseHook([this](double s) { pauses.push_back(s); });
        // The key set takes its name from the last part of argv0 (Keys), and its key file is argv0
        // with .txt appended.
        links.argv0 = (r / "set" / "Keys").string();
        links.interpreterLocations = {r / "ahk"};
        // A 1920x1080 screen whose work area stops at 1040; the position words in the settings
        // resolve against these numbers.
        links.screen = {1920, 1080, [] { return WorkArea{0, 0, 1920, 1040}; }, {}};
    }
    void TearDown() override {
        SetMessageHook({});
        SetPauseHook({});
        SetProcessLauncher(nullptr);
    }

    // Writes the key file with settings value `n` set to `value` (when n > 0), then creates.
    bool Create(int n = 0, const std::string& value = "") {
        // Pads the settings to 26 fields; n counts from 1, so Create(21, v) replaces index 20.
        // Joining adds a comma after each field and the last one becomes ';', so fields a and b
        // give "a,b;".
        std::vector<std::string> settings = ParseFieldList(test::SettingsLine);
        settings.resize(26);
        if (n > 0)
            settings[n - 1] = value;
        std::string line;
        for (const std::string& s : settings)
            line += s + ",";
        line.back() = ';';
        std::vector<std::string> lines = test::Header();
        // Header index 4 carries the settings, index 8 the work folder root, and index 12 an
        // interpreter path that does not exist, so the interpreter is found through
        // interpreterLocations instead.
        lines[4] = line;
        lines[8] = "work";
        lines[12] = "no interpreter here";
        for (const auto& part :
             {test::BlockRecord("1 pictures\\red.png", "", "c,0,0,0,100,100,255,0,0,0,3,0,0,0,0,,;",
                                ".ahk", {"key"}),
              test::EndRecord({"start"})})
            lines.insert(lines.end(), part.begin(), part.end());
        std::string text;
        for (const std::string& l : lines)
            text += l + "\r\n";
        WriteFile(links.argv0 + ".txt", text);
        // Form and scene are built fresh on each call; counting OnClose lets the failure cases see
        // the window close.
        form = std::make_unique<TForm1>();
        form->OnClose = [this] { ++closes; };
        scene = std::make_unique<MainScene>();
        return FormCreate(*form, *scene, links);
    }

    StartupLinks links;
    std::shared_ptr<RecordingLauncher> launcher;
    std::vector<std::string> messages;
    std::vector<double> pauses;
    int closes = 0;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<MainScene> scene;
};

TEST_F(FormCreateTest, LeavesARunningKeySet) {
    ASSERT_TRUE(Create());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(form->windowTitle().toStdString(), "Tolvane 1.0            -              Keys");
    EXPECT_EQ(KeySetName, "Keys");
    EXPECT_EQ(form->WorkDir, "work\\Keys");
    EXPECT_EQ(form->AutoHotkeyPath, (StartRoot() / "ahk").string());
    EXPECT_EQ(KeyLines(1, LineInterpreterPath), form->AutoHotkeyPath);
    EXPECT_EQ(KeyLines(1, LineWorkDirRoot), "work");
    EXPECT_EQ(RecordCount, 2);
    ASSERT_NE(KeyCubes[1], nullptr);
    EXPECT_EQ(KeyCubes[1]->Parent(), scene->GLDummyCube1);
    EXPECT_FALSE(scene->GLDummyCube1->Visible()); // keys show at the deferred start
    EXPECT_TRUE(scene->GLSoundLibrary1.Find("intro.wav").has_value());
    EXPECT_FLOAT_EQ(scene->GLCamera1->SceneScale(), 1.0f); // ZoomCamScale 100
    EXPECT_DOUBLE_EQ(scene->physik1.TimeScale(), 0.8);
    EXPECT_EQ(StartupProgress, 100);
    EXPECT_FALSE(form->isVisible()); // nothing shows before the deferred start
    // Position words resolved: "center" with width 300 on 1920; "bottom" on a 1040 work area.
    EXPECT_EQ(Settings.Integer(Setting::MaxWindowLeft), 810);
    EXPECT_EQ(Settings.Integer(Setting::MaxWindowTop), 0);
    EXPECT_EQ(Settings.Integer(Setting::MinWindowLeft), 1860);
    EXPECT_EQ(Settings.Integer(Setting::MinWindowTop), 1000);
    for (ui::Panel* p : {form->Panel4, form->Panel5, form->Panel6, form->Panel7})
        EXPECT_TRUE(p->isHidden());
    // The timers that run from the start wait for the program entry.
    for (ui::Timer* t : form->InitialTimers())
        EXPECT_FALSE(t->Enabled());
    // ShowOBJTimer1 carries the deferred start, firing 200 ms after it is enabled.
    EXPECT_EQ(form->ShowOBJTimer1->Interval(), 200);

    const fs::path workDir = StartRoot() / "work" / "Keys";
    EXPECT_TRUE(fs::exists(workDir / "key1.ahk"));
    EXPECT_TRUE(fs::exists(workDir / "restart.ahk"));
    // Exactly one launch: the interpreter found in the start folder, run with the generated
    // Keys.ahk from the work folder.
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], (std::vector<std::string>{(StartRoot() / "ahk").string(),
                                                              (workDir / "Keys.ahk").string()}));
}

// A name's bytes beyond ASCII (a key set named on another system) show as the key file's text
// does, one letter per byte, and never as replacement characters.
TEST_F(FormCreateTest, CaptionShowsANameBeyondAsciiLetterForLetter) {
    links.argv0 = (StartRoot() / "set" / "Kl\xE4nge").string();
    ASSERT_TRUE(Create()) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(KeySetName, "Kl\xE4nge");
    EXPECT_EQ(form->windowTitle(),
              QString("Tolvane 1.0            -              Kl") + QChar(0xE4) + "nge");
}

TEST_F(FormCreateTest, TouchTimerFromItsSetting) {
    struct Case {
        const char* value;
        bool running;
        int interval;
    };
    // 0 and empty leave the timer stopped; 1 to 1000 run it at that interval, and values outside
    // that range (5000, -5) still run it, at 1000.
    const Case cases[] = {{"0", false, 1000},   {"1", true, 1},       {"999", true, 999},
                          {"1000", true, 1000}, {"5000", true, 1000}, {"-5", true, 1000},
                          {"", false, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Create fills the global key table again, so each round starts from a reset one.
        ResetKeyTable();
        ASSERT_TRUE(Create(21, c.value));
        EXPECT_EQ(form->PosMousePointerResponsTimer1->Enabled(), c.running);
        EXPECT_EQ(form->PosMousePointerResponsTimer1->Interval(), c.interval);
    }
}

TEST_F(FormCreateTest, FailureShowsItsMessageWaitsAndClosesTheWindow) {
    struct Case {
        int setting;
        const char* value;
        const char* message;
        double pause;
        const char* fix; // what the second line names
    };
    // Each case breaks one setting by its 1-based index; the position words fail with a 100 s
    // pause, the missing picture with 5 s.
    const Case cases[] = {
        {1, "top", "error, top or bottom see qb file", 100, "Keys.txt\", fields 1 to 4: "},
        {8, "left", "error, left or right see qb file", 100, "Keys.txt\", fields 7 to 10: "},
        {24, "far", "error, in prog or can not find picture file", 5, "\"far\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        pauses.clear();
        closes = 0;
        launcher->started.clear();
        ResetKeyTable();
        EXPECT_FALSE(Create(c.setting, c.value));
        ASSERT_EQ(messages.size(), 1u);
        // The first line is the error text; the search for the fields or value named after it
        // starts at the line break, so it cannot match inside the first line.
        const size_t lineBreak = messages[0].find('\n');
        EXPECT_EQ(messages[0].substr(0, lineBreak), c.message);
        EXPECT_NE(messages[0].find(c.fix, lineBreak), std::string::npos) << messages[0];
        // Each failure pauses once, closes the window once and starts no interpreter.
        EXPECT_EQ(pauses, std::vector<double>{c.pause});
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(launcher->started.empty());
    }
}

} // namespace
} // namespace tolvane
