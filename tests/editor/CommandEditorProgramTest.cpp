// The command editor in the real program, as a user meets it: design mode on, the mode
// "Quib Command Editor" chosen, a click on a key opens the editor on that key; its group is
// changed and Set, and "Reload Save and Restart prog" writes the key file and restarts.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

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

TEST(CommandEditorProgram, AClickedKeyIsEditedSetSavedAndRestarted) {
    KeySetFixture f("Quibs");
    // Away from the collapsed box's left edge (0), which would count as collapsed.
    f.keys.Setting(1, "100");
    f.keys.Setting(2, "0");
    f.keys.Setting(3, "400");
    f.keys.Setting(4, "300");
    f.keys.keys = {Key("1 pictures\\red.png", "-150", "a", "; key one"),
                   Key("1 pictures\\blue.png", "150", "b", "; key two")};
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0";
    // The picture dialog's answer: a picture outside the key set.
    f.env["TOLVANE_TEST_PICKS"] = (f.Root() / "picks.txt").string();
    f.Write();
    f.MakePicture("../home/lime.png", QColor(0, 255, 0));
    std::ofstream(f.Root() / "picks.txt") << (f.Root() / "home" / "lime.png").string() << "\n";
    // The editor opens where the user last left it: beside the main window.
    Hive hive(f.HivePath());
    const std::string place = Hive::KeySetKey("Quibs") + "\\PosWindow\\QuibWindow";
    hive.WriteInteger(place, "rememberpos", 1);
    hive.WriteInteger(place, "Left", 520);
    hive.WriteInteger(place, "Top", 200);

    ProgramRun run(f);
    Program p{f, run};
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; }));
    const std::optional<XWindow> main = p.Window(f.Caption());
    ASSERT_TRUE(main);
    std::optional<QPoint> red, blue;
    ASSERT_TRUE(run.WaitFor([&] {
        const QImage shot = CaptureWindow(*main);
        red = CentreOf(shot, PictureColour("red.png"));
        blue = CentreOf(shot, PictureColour("blue.png"));
        return red && blue;
    }));

    // Design mode, switched on as a script does, then the design window's mode "Quib Command
    // Editor".
    hive.WriteInteger(Hive::KeySetKey("Quibs"), "ShowDesignModus", 1);
    const std::optional<XWindow> design = p.Window("Design Modus");

    ASSERT_TRUE(design) << "design mode is on";
    p.Move(*design, 1340, 100);
    const std::optional<XWindow> designNow = p.Window("Design Modus");
    ASSERT_TRUE(designNow);
    ASSERT_TRUE(ClickAt(designNow->x + 8 + 208 + 7, designNow->y + 8 + 496 + 9));

    // A click on the red key opens the editor on key 1.
    ASSERT_TRUE(run.WaitFor(
        [&] { return CentreOf(CaptureWindow(*main), PictureColour("red.png")).has_value(); }));
    ASSERT_TRUE(ClickAt(main->x + red->x(), main->y + red->y()));
    const std::optional<XWindow> editor = p.Window("Tolvane 1.0 - Quib Command Editor.");
    ASSERT_TRUE(editor) << "the editor opens";

    // Click mode "1": the blue key clicked gets the picture chosen in the dialog, copied into
    // the key set, at once.
    ASSERT_TRUE(ClickAt(editor->x + 720 + 7, editor->y + 88 + 9));
    ASSERT_TRUE(ClickAt(main->x + blue->x(), main->y + blue->y()));
    EXPECT_TRUE(run.WaitFor([&] {
        return CentreOf(CaptureWindow(*main), QColor(0, 255, 0)).has_value();
    })) << "the blue key shows the picked picture";
    EXPECT_TRUE(fs::is_regular_file(f.SetDir() / "1 pictures" / "lime.png"));

    // Click mode "None", and the red key again.
    ASSERT_TRUE(ClickAt(editor->x + 656 + 7, editor->y + 400 + 9));
    ASSERT_TRUE(ClickAt(main->x + red->x(), main->y + red->y()));

    // The group: its edit, all of it replaced by "z"; then Set.
    ASSERT_TRUE(ClickAt(editor->x + 8 + 40 + 20, editor->y + 272 + 40 + 11));
    Xdotool({"key", "--clearmodifiers", "ctrl+a"});
    Xdotool({"type", "--delay", "20", "z"});
    ASSERT_TRUE(ClickAt(editor->x + 216 + 25, editor->y + 16 + 10));
    // "Reload Save and Restart prog".
    ASSERT_TRUE(ClickAt(editor->x + 8 + 576 + 100, editor->y + 392 + 40 + 12));

    ASSERT_TRUE(run.WaitFor(
        [&] {
            for (const StartRecord& s : f.Starts())
                if (s.argv.size() == 2 && fs::path(s.argv[1]).filename() == "restart.ahk")
                    return true;
            return false;
        },
        std::chrono::seconds(20)))
        << "restart.ahk was started";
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

} // namespace
} // namespace tolvane::e2e
