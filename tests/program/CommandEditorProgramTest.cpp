// The command editor in the real program, as a user meets it: design mode on, the mode
// "Quib Command Editor" chosen, a click on a key opens the editor on that key; its group is
// changed and Set, and "Reload Save and Restart prog" writes the key file and restarts.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace tolvane::e2e {
namespace {

using tolvane::test::Xdotool;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Program {
    KeySetFixture& f;
    ProgramRun& run;
    // The program's viewable window whose title begins with `title`.
    std::optional<XWindow> Find(const std::string& title) const {
        for (const XWindow& w : WindowsOfPid(run.Pid()))
            if (w.viewable && w.title.rfind(title, 0) == 0)
                return w;
        return std::nullopt;
    }
    std::optional<XWindow> Window(const std::string& title) {
        std::optional<XWindow> w;
        run.WaitFor([&] { return (w = Find(title)).has_value(); });
        return w;
    }
    // Moves a window of the program out of the way of the others.
    void Move(const XWindow& w, int x, int y) {
        Xdotool({"windowmove", QString::number(w.id), QString::number(x), QString::number(y)});
        run.WaitFor([&] {
            const std::optional<XWindow> now = Find(w.title.substr(0, 12));
            return now && now->x >= x && now->y >= y && now->x < x + 40 && now->y < y + 60;
        });
    }
};

KeySpec Key(const std::string& picture, const std::string& x, const std::string& group,
            const std::string& script) {
    KeySpec k;
    k.picture = picture;
    k.x = x;
    k.group = group;
    k.script = {script};
    return k;
}

// A key set of two keys, red (key 1, group "a") and blue (key 2, group "b"), its program
// running, design mode on and the editor open on the red key. `picks` are the file dialogs'
// answers, in order.
class EditorSession {
public:
    explicit EditorSession(const std::vector<std::string>& picks, const Env& env = {},
                           const std::vector<KeySpec>& moreKeys = {}) {
        for (const auto& [name, value] : env)
            f.env[name] = value;
        // Away from the collapsed box's left edge (0), which would count as collapsed.
        f.keys.Setting(1, "100");
        f.keys.Setting(2, "0");
        f.keys.Setting(3, "400");
        f.keys.Setting(4, "300");
        f.keys.keys = {Key("1 pictures\\red.png", "-150", "a", "; key one"),
                       Key("1 pictures\\blue.png", "150", "b", "; key two")};
        f.keys.keys.insert(f.keys.keys.end(), moreKeys.begin(), moreKeys.end());
        f.env["TOLVANE_TEST_PICKS"] = (f.Root() / "picks.txt").string();
        f.Write();
        f.MakePicture("../home/lime.png", QColor(0, 255, 0));
        f.MakePicture("../home/gold.png", QColor(255, 255, 0));
        std::ofstream out(f.Root() / "picks.txt");
        for (const std::string& pick : picks)
            out << (f.Root() / "home" / pick).string() << "\n";
        out.close();
        // The editor opens where the user last left it: beside the main window.
        const std::string place = Hive::KeySetKey("Quibs") + "\\PosWindow\\QuibWindow";
        hive.WriteInteger(place, "rememberpos", 1);
        hive.WriteInteger(place, "Left", 520);
        hive.WriteInteger(place, "Top", 200);
        run.emplace(f);
    }

    // Starts the program and opens the editor on the red key.
    void Open() {
        ASSERT_TRUE(run->WaitFor([&] { return f.Starts().size() == 1; }));
        main = p().Window(f.Caption());
        ASSERT_TRUE(main);
        ASSERT_TRUE(run->WaitFor([&] {
            const QImage shot = CaptureWindow(*main);
            red = CentreOf(shot, PictureColour("red.png"));
            blue = CentreOf(shot, PictureColour("blue.png"));
            return red && blue;
        }));
        // Design mode, switched on as a script does, then the design window's mode "Quib
        // Command Editor".
        hive.WriteInteger(Hive::KeySetKey("Quibs"), "ShowDesignModus", 1);
        const std::optional<XWindow> design = p().Window("Design Modus");
        ASSERT_TRUE(design) << "design mode is on";
        p().Move(*design, 1340, 100);
        const std::optional<XWindow> designNow = p().Window("Design Modus");
        ASSERT_TRUE(designNow);
        ASSERT_TRUE(ClickAt(designNow->x + 8 + 208 + 7, designNow->y + 8 + 496 + 9));
        // A click on the red key opens the editor on key 1.
        ASSERT_TRUE(ClickRed());
        editor = p().Window("Tolvane 1.0 - Quib Command Editor.");
        ASSERT_TRUE(editor) << "the editor opens";
    }

    bool ClickRed() { return ClickAt(main->x + red->x(), main->y + red->y()); }
    bool ClickBlue() { return ClickAt(main->x + blue->x(), main->y + blue->y()); }
    // A point of the editor, in its client coordinates.
    bool ClickEditor(int x, int y) { return ClickAt(editor->x + x, editor->y + y); }
    // Replaces the text of the edit under (x, y) of the editor by `text`.
    void Type(int x, int y, const std::string& text) {
        ASSERT_TRUE(ClickEditor(x, y));
        Xdotool({"key", "--clearmodifiers", "ctrl+a"});
        Xdotool({"type", "--delay", "20", QString::fromStdString(text)});
    }
    bool Set() { return ClickEditor(216 + 25, 16 + 10); }
    // "Reload Save and Restart prog", until restart.ahk was started.
    bool ReloadSaveRestart() {
        if (!ClickEditor(8 + 576 + 100, 392 + 40 + 12))
            return false;
        return run->WaitFor(
            [&] {
                for (const StartRecord& s : f.Starts())
                    if (s.argv.size() == 2 && fs::path(s.argv[1]).filename() == "restart.ahk")
                        return true;
                return false;
            },
            std::chrono::seconds(20));
    }
    bool Shows(const QColor& colour) {
        return run->WaitFor([&] { return CentreOf(CaptureWindow(*main), colour).has_value(); });
    }

    KeySetFixture f{"Quibs"};
    Hive hive{f.HivePath()};
    std::optional<ProgramRun> run;
    std::optional<XWindow> main, editor;
    std::optional<QPoint> red, blue;

private:
    Program p() { return Program{f, *run}; }
};

TEST(CommandEditorProgram, AClickedKeyIsEditedSetSavedAndRestarted) {
    EditorSession e({"lime.png"});
    ASSERT_NO_FATAL_FAILURE(e.Open());
    KeySetFixture& f = e.f;

    // Click mode "1": the blue key clicked gets the picture chosen in the dialog, copied into
    // the key set, at once.
    ASSERT_TRUE(e.ClickEditor(720 + 7, 88 + 9));
    ASSERT_TRUE(e.ClickBlue());
    EXPECT_TRUE(e.Shows(QColor(0, 255, 0))) << "the blue key shows the picked picture";
    EXPECT_TRUE(fs::is_regular_file(f.SetDir() / "1 pictures" / "lime.png"));

    // Click mode "None", and the red key again.
    ASSERT_TRUE(e.ClickEditor(656 + 7, 400 + 9));
    ASSERT_TRUE(e.ClickRed());

    // The group: its edit, all of it replaced by "z"; then Set, and the road to the restart.
    e.Type(8 + 40 + 20, 272 + 40 + 11, "z");
    ASSERT_TRUE(e.Set());
    ASSERT_TRUE(e.ReloadSaveRestart()) << "restart.ahk was started";
    const std::string keyFile = ReadFile(f.KeyFilePath());
    // Key 1 has the new group, its own script still, and key 2 is untouched.
    const size_t one = keyFile.find("; key one");
    const size_t two = keyFile.find("; key two");
    ASSERT_NE(one, std::string::npos) << keyFile;
    ASSERT_NE(two, std::string::npos) << keyFile;
    EXPECT_EQ(keyFile.find("; key one", one + 1), std::string::npos) << "no copy of key 1";
    const std::string recordOne = keyFile.substr(0, one);
    const std::string recordTwo = keyFile.substr(one, two - one);
    const size_t fieldsOne = recordOne.rfind("red.png");
    ASSERT_NE(fieldsOne, std::string::npos);
    EXPECT_NE(recordOne.find("\nz,", fieldsOne), std::string::npos) << recordOne;
    EXPECT_NE(recordTwo.find("\nb,"), std::string::npos) << recordTwo;
    EXPECT_NE(recordTwo.find("1 pictures\\lime.png"), std::string::npos) << recordTwo;
    for (const Message& m : f.Messages())
        ADD_FAILURE() << "message: " << m.text;
}

TEST(CommandEditorProgram, TheWizardsBlockPutsThePicturesOnTheirKeys) {
    EditorSession e({"lime.png", "gold.png"});
    ASSERT_NO_FATAL_FAILURE(e.Open());
    KeySetFixture& f = e.f;
    // The wizard's box, two pictures, then the red and the blue key.
    ASSERT_TRUE(e.ClickEditor(8 + 568 + 8, 392 + 6 + 8));
    e.Type(8 + 592 + 16, 392 + 16 + 10, "2");
    ASSERT_TRUE(e.ClickRed());
    ASSERT_TRUE(e.run->WaitFor(
        [&] { return fs::is_regular_file(f.SetDir() / "1 pictures" / "lime.png"); }));
    ASSERT_TRUE(e.ClickBlue());
    ASSERT_TRUE(e.run->WaitFor(
        [&] { return fs::is_regular_file(f.SetDir() / "1 pictures" / "gold.png"); }));
    ASSERT_TRUE(e.Set());
    ASSERT_TRUE(e.ReloadSaveRestart());

    // Key 1's script, as saved, run by the interpreter against the program's store.
    const std::string keyFile = ReadFile(f.KeyFilePath());
    const size_t open = keyFile.find(">>>");
    const size_t close = keyFile.find("<<<", open);
    ASSERT_NE(close, std::string::npos) << keyFile;
    const std::string script = keyFile.substr(open + 5, close - open - 5);
    ASSERT_NE(script.find("LoadMultiPicture,0Loop,2"), std::string::npos) << script;
    std::ofstream(f.Root() / "block.ahk", std::ios::binary) << script;
    RunSpec blockRun;
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    blockRun.executable = fs::path(build ? build : ".") / "tools" / "ahk" / "tolvane-ahk";
    blockRun.argv = {blockRun.executable.string(), (f.Root() / "block.ahk").string()};
    blockRun.startDir = f.StartDir();
    blockRun.env = f.Environment();
    blockRun.outputDir = f.Root() / "block-run";
    fs::create_directories(blockRun.outputDir);
    ProgramRun block(blockRun);
    ASSERT_TRUE(block.WaitForExit());
    EXPECT_EQ(block.Exit()->code, 0) << block.Stderr();

    // The picture channel puts them on: red becomes lime, blue becomes gold.
    EXPECT_TRUE(e.run->WaitFor([&] {
        const QImage shot = CaptureWindow(*e.main);
        const std::optional<QPoint> lime = CentreOf(shot, QColor(0, 255, 0));
        const std::optional<QPoint> gold = CentreOf(shot, QColor(255, 255, 0));
        return lime && gold && lime->x() < gold->x();
    })) << script;
    for (const Message& m : f.Messages())
        ADD_FAILURE() << "message: " << m.text;
}

// An editor's message opens above the editor, which stays on top of every other window, and
// above the main window, centred on the editor the user works in; Escape answers it and the
// editor goes on.
TEST(CommandEditorProgram, AMessageOpensAboveTheEditorCentredOnIt) {
    EditorSession e({}, {{"TOLVANE_TEST_SHOW_MESSAGES", "1"}});
    ASSERT_NO_FATAL_FAILURE(e.Open());
    KeySetFixture& f = e.f;
    // Key number 0, then Goto.
    e.Type(352 + 40, 8 + 11, "0");
    ASSERT_TRUE(e.ClickEditor(480 + 24, 16 + 10));
    std::optional<XWindow> box;
    ASSERT_TRUE(e.run->WaitFor([&] {
        return (box = ViewableWindowOfPid(e.run->Pid(), f.Name())).has_value();
    })) << e.run->Stderr();
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, nr to low");

    auto stackPlace = [](unsigned long window) {
        const std::vector<unsigned long> order = StackingOrder();
        const auto at = std::find(order.begin(), order.end(), window);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    };
    EXPECT_TRUE(e.run->WaitFor([&] {
        return stackPlace(box->id) > stackPlace(e.editor->id) &&
               stackPlace(box->id) > stackPlace(e.main->id);
    })) << "the box is stacked above the editor and the main window";
    EXPECT_EQ(TransientFor(box->id), e.editor->id);
    EXPECT_LE(std::abs(box->x + box->width / 2 - (e.editor->x + e.editor->width / 2)), 20);
    EXPECT_LE(std::abs(box->y + box->height / 2 - (e.editor->y + e.editor->height / 2)), 30);

    ASSERT_TRUE(PressEscape());
    EXPECT_TRUE(e.run->WaitFor([&] { return !ViewableWindowOfPid(e.run->Pid(), f.Name()); }))
        << "Escape reached the box";
    EXPECT_TRUE(e.run->Running());
}

TEST(CommandEditorProgram, AMeshKeyWhosePathIsEmptiedKeepsItsMeshInTheSavedFile) {
    KeySpec mesh = Key("1 pictures\\green.png", "5000", "m", "; key three");
    mesh.shape = Shape::Actor;
    EditorSession e({}, {}, {mesh});
    ASSERT_NO_FATAL_FAILURE(e.Open());
    KeySetFixture& f = e.f;
    // Goto key 3, its second page, the mesh path emptied, Set.
    e.Type(352 + 40, 8 + 11, "3");
    ASSERT_TRUE(e.ClickEditor(480 + 24, 16 + 10));
    ASSERT_TRUE(e.ClickEditor(8 + 736 + 20, 272 + 56 + 12));
    ASSERT_TRUE(e.ClickEditor(8 + 8 + 100, 272 + 72 + 11));
    Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
    ASSERT_TRUE(e.Set());
    ASSERT_TRUE(e.run->WaitFor([&] { return !f.Messages().empty(); }));
    EXPECT_EQ(f.Messages().front().text.substr(0, 15), "error, 3ds file");
    // The key shown again from the key table, then saved and restarted.
    ASSERT_TRUE(e.ClickEditor(480 + 24, 16 + 10));
    ASSERT_TRUE(e.ReloadSaveRestart()) << "restart.ahk was started";
    const std::string keyFile = ReadFile(f.KeyFilePath());
    const size_t three = keyFile.find("; key three");
    ASSERT_NE(three, std::string::npos) << keyFile;
    const std::string recordThree = keyFile.substr(keyFile.rfind("green.png", three));
    EXPECT_NE(recordThree.find(",1 pictures\\pyramid.3ds;"), std::string::npos) << recordThree;
    EXPECT_EQ(f.Messages().size(), 1u);
}

} // namespace
} // namespace tolvane::e2e
