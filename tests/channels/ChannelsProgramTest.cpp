// The channels in the real program: a script's key command and picture list act within a few
// ticks, and a malformed command ends the program with the channel's message.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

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

    // The leading 1 marks a pending command; the wait below lasts up to 5 s for the program to
    // rewrite the value with a leading 0, its own fields and a trailing field-name comment.
    hive.WriteString(key, "MoveKey", "1[1;2;100;100;100]");
    EXPECT_TRUE(run.WaitFor(
        [&] { return hive.String(key, "MoveKey") == "0[1;40;0;100;100] //x;y;z"; }, 5s));

    const std::string pictures = key + "\\LoadMultiPicture\\3";
    hive.WriteString(pictures, "1", "1[1;3;1 pictures\\green.png]");
    hive.WriteInteger(pictures, "0loop", 1);
    hive.WriteInteger(pictures, "0Auto", 1);
    // The loop and auto switches are set after the list entry, and the wait ends once the program
    // has put 0Auto back to 0.
    EXPECT_TRUE(run.WaitFor([&] { return hive.Integer(pictures, "0Auto") == 0; }, 5s));
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(f.Messages().empty());

    // Field 3 is "x", which is no number, so the program must end within 10 s with exactly one
    // message and leave the value rewritten with a leading 0 and the fields checked below.
    hive.WriteString(key, "SizeKey2", "1[1;1;x;100;100]");
    ASSERT_TRUE(run.WaitForExit(10s)) << run.Stderr();
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, hide-show-move-size-turn 2 KEYS");
    EXPECT_EQ(hive.String(key, "SizeKey2"),
              "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255");
    EXPECT_NE(run.Stderr().find("field 3 \"x\" is not a number"), std::string::npos);
}

} // namespace
