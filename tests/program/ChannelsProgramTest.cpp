// The channels in the real program: a script's key command and picture list act within a few
// ticks, and a malformed command ends the program with the channel's message, unless design
// mode is on: then the message comes once and the program goes on.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

using namespace tolvane::e2e;

namespace {

TEST(ChannelsInTheProgram, CommandsActAndAMalformedOneEndsTheProgram) {
    KeySetFixture f("Channel Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    f.MakePicture("1 pictures\\green.png", QColor(0, 255, 0));

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption()).has_value()) << run.Stderr();
    Hive hive(f.HivePath());
    const std::string key = Hive::KeySetKey(f.Name());

    hive.WriteString(key, "MoveKey", "1[1;2;100;100;100]");
    EXPECT_TRUE(run.WaitFor(
        [&] { return hive.String(key, "MoveKey") == "0[1;40;0;100;100] //x;y;z"; }, 5s));

    const std::string pictures = key + "\\LoadMultiPicture\\3";
    hive.WriteString(pictures, "1", "1[1;3;1 pictures\\green.png]");
    hive.WriteInteger(pictures, "0loop", 1);
    hive.WriteInteger(pictures, "0Auto", 1);
    EXPECT_TRUE(run.WaitFor([&] { return hive.Integer(pictures, "0Auto") == 0; }, 5s));
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(f.Messages().empty());

    hive.WriteString(key, "SizeKey2", "1[1;1;x;100;100]");
    ASSERT_TRUE(run.WaitForExit(10s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited);
    EXPECT_NE(run.Exit()->code, 0); // an error's close is no success
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, hide-show-move-size-turn 2 KEYS\\nSizeKey2 "
                                    "\"1[1;1;x;100;100]\": field 3 \"x\" is not a number");
    EXPECT_EQ(hive.String(key, "SizeKey2"),
              "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255");
    EXPECT_NE(run.Stderr().find("field 3 \"x\" is not a number"), std::string::npos);
}

// Every error that closes the program ends it with a failure status.
TEST(ChannelsInTheProgram, AnErrorThatClosesTheProgramEndsItWithAFailure) {
    struct Value {
        std::string key; // below the key set's key
        std::string name;
        std::string text; // a string value, or
        int dword = 0;    // with an empty text
    };
    struct Case {
        const char* what;
        std::vector<Value> values; // written in this order
        std::string message;       // the message box's text
    };
    const std::string cam = "\\Cam";
    const std::string box = "\\PosWindow\\MainMaxWindow";
    const std::vector<Case> cases = {
        {"a key channel's malformed command",
         {{"", "TurnKey", "1[1;1;x;0;0]"}},
         "error, hide-show-move-size-turn KEYS\\nTurnKey \"1[1;1;x;0;0]\": field 3 \"x\" is "
         "not a number"},
        {"the mix poller's zoom that is no number",
         {{cam, "ZoomCamScale", "big"}, {cam, "ZoomCamScaleAuto", "", 1}},
         "error, ?"},
        {"the window timer's width that is no number",
         {{box, "width", "wide"}, {box, "StartAuto", "", 1}},
         "error, ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Error Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
        f.Write();
        ProgramRun run(f);
        ASSERT_TRUE(run.WaitForWindow(f.Caption()).has_value()) << run.Stderr();
        Hive hive(f.HivePath());
        const std::string key = Hive::KeySetKey(f.Name());
        for (const Value& v : c.values) {
            if (v.text.empty())
                hive.WriteInteger(key + v.key, v.name, v.dword);
            else
                hive.WriteString(key + v.key, v.name, v.text);
        }
        ASSERT_TRUE(run.WaitForExit(10s)) << run.Stderr();
        ASSERT_TRUE(run.Exit()->exited);
        EXPECT_NE(run.Exit()->code, 0) << run.Stderr();
        ASSERT_EQ(f.Messages().size(), 1u) << run.Stderr();
        EXPECT_EQ(f.Messages()[0].text, c.message);
    }
}

TEST(ChannelsInTheProgram, AMessageEchoesAtMost500CharactersOfAValue) {
    KeySetFixture f("Echo Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption()).has_value()) << run.Stderr();
    Hive hive(f.HivePath());
    // A sibling tool's sound request naming no file, by a name of 100,000 characters.
    const std::string name(100000, 'n');
    hive.WriteString("software\\varimo1\\sound", "soundname", name);
    hive.WriteInteger("software\\varimo1\\sound", "autosound", 1);
    ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); }, 10s)) << run.Stderr();
    const std::string text = f.Messages()[0].text;
    EXPECT_EQ(text, "error, cannot play sound file " + name.substr(0, 500) + "...");
    EXPECT_TRUE(run.Running());
    run.Stop();
}

TEST(ChannelsInTheProgram, InDesignModeAMalformedCommandIsReportedOnceAndTheProgramGoesOn) {
    KeySetFixture f("Design Keys");
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    f.keys.keys = {red};
    // The main window at the bottom right, the design window at the top left: the text editor
    // that design mode shows stays on the left as well, and the key is always to be seen.
    f.keys.Setting(1, "1400");
    f.keys.Setting(2, "700");
    f.Write();
    Hive hive(f.HivePath());
    const std::string key = Hive::KeySetKey(f.Name());
    const std::string designPlace = key + "\\PosWindow\\DesignWindow";
    hive.WriteInteger(designPlace, "rememberpos", 1);
    hive.WriteInteger(designPlace, "Left", 20);
    hive.WriteInteger(designPlace, "Top", 20);

    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window.has_value()) << run.Stderr();
    const QColor redColour = PictureColour("red.png");
    auto keyDrawn = [&] { return CentreOf(CaptureWindow(*window), redColour).has_value(); };
    ASSERT_TRUE(run.WaitFor(keyDrawn)) << "the key is drawn";

    hive.WriteInteger(key, "ShowDesignModus", 1);
    ASSERT_TRUE(run.WaitFor([&] { return hive.Integer(key, "ShowDesignModus") == 0; }, 5s));
    auto designWindowShown = [&] {
        for (const XWindow& w : run.Windows())
            if (w.viewable && w.title.find("Design Modus") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(run.WaitFor(designWindowShown, 5s)) << "design mode is on";
    ASSERT_TRUE(keyDrawn()) << "the design window leaves the key to be seen";

    hive.WriteString(key, "MoveKey2", "1[1;1;x;0;0]");
    ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); }, 5s)) << run.Stderr();
    EXPECT_TRUE(run.WaitFor(
        [&] { return hive.String(key, "MoveKey2") == "0[1;40;0;100;100] //x;y;z"; }, 5s));

    // The channel takes the next command: the key goes far off to the side.
    hive.WriteString(key, "MoveKey2", "1[1;1;100000;0;0]");
    EXPECT_TRUE(run.WaitFor([&] { return !keyDrawn(); }, 5s)) << "the key moved away";
    EXPECT_TRUE(run.WaitFor(
        [&] { return hive.String(key, "MoveKey2") == "0[1;40;0;100;100] //x;y;z"; }, 5s));
    // And so does channel 1.
    hive.WriteString(key, "MoveKey", "1[1;1;0;0;0]");
    EXPECT_TRUE(run.WaitFor(keyDrawn, 5s)) << "the key came back";

    EXPECT_TRUE(run.Running());
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, hide-show-move-size-turn 2 KEYS\\nMoveKey2 "
                                    "\"1[1;1;x;0;0]\": field 3 \"x\" is not a number");
}

} // namespace
