// The key command channels on a small key set: every command on every shape, the idle texts
// written back, ranges from outside, fields kept between commands, the user's number format
// and the error path that stops the program.
#include "channel/KeyChannels.h"
#include "ChannelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tolvane {
namespace {

// Point as decimal, no grouping: in it "1,5" is not a number, which drives one error path below.
const NumberFormat kPlain{".", ""};

// Fixture whose channels are built on first use, after a test has built its keys and written its
// commands; resetting channels_ forces a fresh set.
class KeyChannelsTest : public test::ChannelFixture {
protected:
    // One tick of channel `n`'s poller as the main window's timer runs it.
    void Tick(int n = 1) { Channels().Run(n); }
    // Made once per test from the form, the key set's registry key and kPlain, then reused by
    // every Tick.
    KeyChannels& Channels() {
        if (!channels_)
            channels_ = std::make_unique<KeyChannels>(*form, keySetKey, kPlain);
        return *channels_;
    }
    // Each axis is compared within 1e-6, since scales come from float arithmetic on command
    // numbers.
    void ExpectScale(int k, QVector3D s) {
        EXPECT_NEAR(Key(k)->Scale().x(), s.x(), 1e-6) << "key " << k;
        EXPECT_NEAR(Key(k)->Scale().y(), s.y(), 1e-6) << "key " << k;
        EXPECT_NEAR(Key(k)->Scale().z(), s.z(), 1e-6) << "key " << k;
    }
    std::unique_ptr<KeyChannels> channels_;
};

// Each row rebuilds the keys, prepares state, writes one command on channel 1 and runs one tick;
// positions and sizes take the command's numbers in hundredths, so 150 becomes 1.5.
TEST_F(KeyChannelsTest, EachCommandActsOnEveryShapeOfItsRange) {
    struct Row {
        const char* what;
        const char* name;
        const char* text;
        std::function<void()> before, check;
    } rows[] = {
        {"hide", "HideKey", "1[1;40]", [] {},
         [this] {
             for (int k = 1; k <= 6; ++k)
                 EXPECT_FALSE(Key(k)->Visible()) << k;
         }},
        {"show", "ShowKey", "1[2;3]",
         [this] {
             for (int k = 1; k <= 6; ++k)
                 Key(k)->SetVisible(false);
         },
         [this] {
             EXPECT_FALSE(Key(1)->Visible());
             EXPECT_TRUE(Key(2)->Visible());
             EXPECT_TRUE(Key(3)->Visible());
             EXPECT_FALSE(Key(4)->Visible());
         }},
        {"move", "MoveKey", "1[2;6;150;-50;25] //x;y;z", [] {},
         [this] {
             // Key 1 lies outside the range 2..6, so it stays at the origin.
             EXPECT_EQ(Key(1)->Position(), QVector3D(0, 0, 0));
             for (int k = 2; k <= 6; ++k) {
                 EXPECT_EQ(Key(k)->Position(), QVector3D(1.5f, -0.5f, 0.25f)) << k;
                 // The cells keep the numbers as the command wrote them, not the scaled values.
                 EXPECT_EQ(KeyFields(k, ColPositionX), Cell("150"));
                 EXPECT_EQ(KeyFields(k, ColPositionY), Cell("-50"));
                 EXPECT_EQ(KeyFields(k, ColPositionZ), Cell("25"));
             }
         }},
        {"size", "SizeKey", "1[1;6;150;150;128]",
         [this] {
             // Key 1 gets a depth of 2 that the size command must keep, and key 2 a transparent
             // blending that it must not reset.
             Key(1)->SetScaleZ(2);
             Key(2)->GetMaterial().SetBlending(scene::BlendingMode::Transparency);
         },
         [this] {
             // Flat keys: width and height, the depth stays, the third number is opacity.
             ExpectScale(1, {1.5f, 1.5f, 2});
             ExpectScale(2, {1.5f, 1.5f, 1});
             for (int k : {1, 2}) {
                 // 128 / 255 ≈ 0.502, set on both faces of the flat keys.
                 EXPECT_NEAR(Key(k)->GetMaterial().FrontAlpha(), 128 / 255.0, 1e-3);
                 EXPECT_NEAR(Key(k)->GetMaterial().BackAlpha(), 128 / 255.0, 1e-3);
             }
             EXPECT_EQ(Key(2)->GetMaterial().Blending(), scene::BlendingMode::Transparency);
             EXPECT_EQ(Key(1)->GetMaterial().Blending(), scene::BlendingMode::Opaque);
             for (int k : {3, 4, 5}) {
                 ExpectScale(k, {1.5f, 1.5f, 1.28f});
                 EXPECT_EQ(Key(k)->GetMaterial().FrontAlpha(), 1.0f);
             }
             // Key 6 is a mesh, so 150 becomes 0.015 and 128 becomes 0.0128.
             ExpectScale(6, {0.015f, 0.015f, 0.0128f}); // meshes in ten-thousandths
             for (int k = 1; k <= 6; ++k) {
                 EXPECT_EQ(KeyFields(k, ColKeyWidth), Cell("150"));
                 EXPECT_EQ(KeyFields(k, ColKeyDepth), Cell("128"));
             }
         }},
        {"turn", "TurnKey", "1[3;3;0;0;90]",
         [this] {
             // Pitch and roll are set beforehand so the check shows the command setting all three
             // angles, not just turning.
             Key(3)->SetPitchAngle(40);
             Key(3)->SetRollAngle(10);
         },
         [this] {
             scene::Cube fresh;
             fresh.SetTurnAngle(90);
             const scene::Object& k = *Key(3);
             EXPECT_EQ(k.TurnAngle(), 90);
             EXPECT_EQ(k.RollAngle(), 0);
             EXPECT_EQ(k.PitchAngle(), 0);
             // One is added to each vector because qFuzzyCompare cannot compare components that
             // are at or near zero.
             EXPECT_TRUE(qFuzzyCompare(k.Direction() + QVector3D(1, 1, 1),
                                       fresh.Direction() + QVector3D(1, 1, 1)));
             EXPECT_TRUE(
                 qFuzzyCompare(k.Up() + QVector3D(1, 1, 1), fresh.Up() + QVector3D(1, 1, 1)));
             EXPECT_EQ(KeyFields(3, ColRollAngle), Cell(0.0));
             EXPECT_EQ(KeyFields(3, ColPitchAngle), Cell(0.0));
             EXPECT_EQ(KeyFields(3, ColTurnAngle), Cell(90.0));
             // Key 4 lies outside the range 3..3 and keeps its turn angle.
             EXPECT_EQ(Key(4)->TurnAngle(), 0);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BuildKeys();
        r.before();
        Write(r.name, r.text);
        Tick();
        r.check();
        // No row may take the error path.
        EXPECT_TRUE(messages.empty());
    }
}

// Channel 1's names have no suffix and channel n's end in n; each channel must answer a pending
// command with its own idle text.
TEST_F(KeyChannelsTest, IdleTextsAreWrittenBackOnEveryChannel) {
    struct Row {
        const char* command;
        const char* idle;
    } rows[] = {
        {"HideKey", "0[1;40]"},
        {"ShowKey", "0[1;40]"},
        {"MoveKey", "0[1;40;0;100;100] //x;y;z"},
        {"SizeKey", "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255"},
        {"TurnKey", "0[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle"},
    };
    for (int n = 1; n <= KeyChannelCount; ++n) {
        const std::string suffix = n == 1 ? "" : std::to_string(n);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.command + suffix);
            // A pending command on an empty range still gets its idle text back.
            Write(r.command + suffix, "1[5;3;1;2;3]");
            // An idle value is neither acted on nor rewritten, whatever it says.
            const std::string other = r.command + std::to_string(n % 5 + 1);
            // The neighbouring channel n % 5 + 1 maps back to the suffixless names when it is 1.
            Write(n % 5 + 1 == 1 ? r.command : other, "0[1;2;3;4;5] mine");
            Tick(n);
            EXPECT_EQ(Read(r.command + suffix), r.idle);
            EXPECT_EQ(Read(n % 5 + 1 == 1 ? r.command : other), "0[1;2;3;4;5] mine");
        }
    }
    // The name is matched without regard to case ("moveKey" from some writers).
    Write("moveKey3", "1[1;1;100;100;100]");
    Tick(3);
    // 100 hundredths on each axis put key 1 at (1, 1, 1).
    EXPECT_EQ(Key(1)->Position(), QVector3D(1, 1, 1));
    EXPECT_EQ(Read("MoveKey3"), "0[1;40;0;100;100] //x;y;z");
    EXPECT_TRUE(messages.empty());
}

// Each row makes all six keys visible, hides a range on channel 1 and checks which keys went; the
// range ends are clamped to the keys 1 to 6 that have objects.
TEST_F(KeyChannelsTest, RangesFromOutsideAreClippedToTheKeysThatHaveObjects) {
    struct Row {
        const char* text;
        std::vector<int> hidden;
    } rows[] = {
        {"1[5;3]", {}},
        {"1[-5;2]", {1, 2}},
        {"1[4;99999999999]", {4, 5, 6}},
        {"1[-99999999999;1]", {1}},
        {"1[0;0]", {}},
        {"1[7;9]", {}}, // shape kind 7, a kind without object, the EndRecord
        {"1[6;2000]", {6}},
        {"1[2001;2001]", {}},
        // Field 1 only: field 2 keeps 2001 from the command before.
        {"1[3]", {3, 4, 5, 6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Visibility is reset for every row, so each row's hidden keys come from its own command
        // alone.
        for (int k = 1; k <= 6; ++k)
            Key(k)->SetVisible(true);
        Write("HideKey", r.text);
        Tick();
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(Key(k)->Visible(),
                      std::find(r.hidden.begin(), r.hidden.end(), k) == r.hidden.end())
                << "key " << k;
        EXPECT_EQ(Read("HideKey"), "0[1;40]");
    }
    // Numbers are converted only for keys that are acted on.
    Write("MoveKey", "1[7;8;a;b;c]");
    Tick();
    EXPECT_EQ(Read("MoveKey"), "0[1;40;0;100;100] //x;y;z");
    EXPECT_TRUE(messages.empty());
    // No error means the window is not closed.
    EXPECT_EQ(closes, 0);
}

TEST_F(KeyChannelsTest, FieldsACommandLeavesOutKeepTheLastCommandsValues) {
    // Hide and Show of the same range in one tick: Show runs later.
    Write("HideKey", "1[1;2]");
    Write("ShowKey", "1[1;2]");
    Tick();
    // Show ran after Hide within the same tick, so key 1 ends visible.
    EXPECT_TRUE(Key(1)->Visible());

    // Angles never given since start count as 0.
    Key(2)->SetTurnAngle(30);
    Write("TurnKey", "1[2;2]");
    Tick();
    EXPECT_EQ(Key(2)->TurnAngle(), 0);
    EXPECT_EQ(KeyFields(2, ColTurnAngle), Cell(0.0));

    Write("MoveKey", "1[1;1;100;200;300]");
    Tick();
    // Slots 3 to 5 still hold 100;200;300 from the move before, so key 4 goes to (1, 2, 3).
    Write("MoveKey", "1[4;4]");
    Tick();
    EXPECT_EQ(Key(4)->Position(), QVector3D(1, 2, 3));
    EXPECT_EQ(KeyFields(4, ColPositionZ), Cell("300"));
    // The same on another channel, whose block has never been written: its error path.
    Write("MoveKey2", "1[4;4]");
    Tick(2);
    EXPECT_EQ(messages, std::vector<std::string>{"error, hide-show-move-size-turn 2 KEYS\n"
                                                 "MoveKey2 \"1[4;4]\": field 3 is empty"});
}

TEST_F(KeyChannelsTest, NumbersFollowTheUsersFormatAndCellsReadBackTheSame) {
    // A standalone channel 1 with a comma decimal and point grouping, separate from the fixture's
    // plain channels.
    KeyCommandChannel german(1, keySetKey, NumberFormat{",", "."});
    Write("MoveKey", "1[1;1;1,5;-2.000;7]");
    german.Tick();
    // 1,5 → 1.5 → 0.015; -2.000 → -2000 → -20; 7 → 0.07.
    EXPECT_EQ(Key(1)->Position(), QVector3D(0.015f, -20, 0.07f));
    // Texts that every other reader would take for another number go in as numbers.
    EXPECT_EQ(KeyFields(1, ColPositionX), Cell(1.5));
    EXPECT_EQ(KeyFields(1, ColPositionY), Cell(-2000.0));
    // "7" reads the same in every format and stays text.
    EXPECT_EQ(KeyFields(1, ColPositionZ), Cell("7"));

    // In the plain format a comma is no decimal point: the error path.
    Write("MoveKey", "1[1;1;1,5;0;0]");
    // Tick uses the fixture's channels, which read in kPlain.
    Tick();
    EXPECT_EQ(messages,
              std::vector<std::string>{"error, hide-show-move-size-turn KEYS\nMoveKey "
                                       "\"1[1;1;1,5;0;0]\": field 3 \"1,5\" is not a number"});
}

// Each row rebuilds the keys and the channels, clears the recorded errors and closes, and turns
// every timer on before one failing tick on the row's channel.
TEST_F(KeyChannelsTest, AFailingTickStopsItsChannelResetsItsValuesAndClosesTheWindow) {
    struct Row {
        int channel;
        const char* failing;
        const char* text;
        const char* message;
    } rows[] = {
        {1, "MoveKey", "1[1;2;a;0;0]",
         "error, hide-show-move-size-turn KEYS\n"
         "MoveKey \"1[1;2;a;0;0]\": field 3 \"a\" is not a number"},
        {3, "SizeKey3", "1[1;1;10;10]",
         "error, hide-show-move-size-turn 3 KEYS\nSizeKey3 \"1[1;1;10;10]\": field 5 is empty"},
        {5, "HideKey5", "1[x;2]",
         "error, hide-show-move-size-turn 5 KEYS\n"
         "HideKey5 \"1[x;2]\": field 1 \"x\" is not a whole number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        BuildKeys();
        // Fresh channels, so no block carries fields over from the row before.
        channels_.reset();
        messages.clear();
        closes = 0;
        form->Timerautohide1->SetEnabled(true);
        for (int n = 1; n <= KeyChannelCount; ++n)
            Channels().TimerOf(n).SetEnabled(true);
        const std::string suffix = r.channel == 1 ? "" : std::to_string(r.channel);
        // Hide runs before the failing command and keeps its effect; Turn never runs.
        Write("HideKey" + suffix, "1[1;1]");
        Write("TurnKey" + suffix, "1[1;1;0;0;45]");
        // For HideKey5 this overwrites the hide written just above, so nothing on that channel
        // hides key 1.
        Write(r.failing, r.text);
        Tick(r.channel);

        EXPECT_EQ(messages, std::vector<std::string>{r.message});
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(form->Timerautohide1->Enabled());
        for (int n = 1; n <= KeyChannelCount; ++n)
            EXPECT_EQ(Channels().TimerOf(n).Enabled(), n != r.channel) << n;
        // Every command on the failing channel is reset to its idle text, the pending Turn
        // included.
        EXPECT_EQ(Read("HideKey" + suffix), "0[1;40]");
        EXPECT_EQ(Read("ShowKey" + suffix), "0[1;40]");
        EXPECT_EQ(Read("MoveKey" + suffix), "0[1;40;0;100;100] //x;y;z");
        EXPECT_EQ(Read("SizeKey" + suffix),
                  "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255");
        EXPECT_EQ(Read("TurnKey" + suffix), "0[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle");
        // Key 1 is hidden only when the earlier hide ran, which is not the case when the failing
        // command is itself a HideKey.
        EXPECT_EQ(Key(1)->Visible(), std::string(r.failing).starts_with("HideKey"));
        EXPECT_EQ(Key(1)->TurnAngle(), 0);
    }
}

// A failure while design mode (CheckBox2) is on or the command editor is shown is reported and the
// channel goes back to idle, yet the program and its timers keep running; with neither, the window
// closes.
TEST_F(KeyChannelsTest, WithDesignWorkOpenAFailingChannelGoesBackToIdleAndTheProgramRuns) {
    struct Row {
        const char* what;
        bool designMode, editorShown;
        bool keeps;
    } rows[] = {
        {"design mode", true, false, true},
        {"command editor shown", false, true, true},
        {"both", true, true, true},
        {"neither: the program ends", false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BuildKeys();
        messages.clear();
        closes = 0;
        form->CheckBox2->SetChecked(r.designMode);
        bool editor = r.editorShown;
        // The callback tells the channels whether the command editor is shown; it reads `editor`,
        // which the row sets.
        KeyChannels channels(*form, keySetKey, kPlain, [&editor] { return editor; });
        form->Timerautohide1->SetEnabled(true);
        for (int n = 1; n <= KeyChannelCount; ++n)
            channels.TimerOf(n).SetEnabled(true);
        Write("MoveKey2", "1[1;1;x;0;0]");
        channels.Run(2);
        // The message comes once, the failed command is gone.
        channels.Run(2);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"error, hide-show-move-size-turn 2 KEYS\nMoveKey2 "
                                           "\"1[1;1;x;0;0]\": field 3 \"x\" is not a number"});
        EXPECT_EQ(Read("MoveKey2"), "0[1;40;0;100;100] //x;y;z");
        EXPECT_EQ(closes, r.keeps ? 0 : 1);
        EXPECT_EQ(form->Timerautohide1->Enabled(), r.keeps);
        EXPECT_EQ(channels.TimerOf(2).Enabled(), r.keeps);
        if (!r.keeps)
            continue;
        // The channel takes the next command as usual.
        Write("MoveKey2", "1[3;3;100;0;0]");
        channels.Run(2);
        // The next command works as usual: 100 hundredths move key 3 to (1, 0, 0).
        EXPECT_EQ(Key(3)->Position(), QVector3D(1, 0, 0));
        EXPECT_EQ(messages.size(), 1u);
    }
    // Leaves design mode unticked after the rows that set it.
    form->CheckBox2->SetChecked(false);
}

// Channels installed with their real timers, all five at once, with each channel moving its own
// key n to n × 100 hundredths.
TEST_F(KeyChannelsTest, InstalledTimersCarryOutCommandsWithinTheirInterval) {
    std::shared_ptr<KeyChannels> installed = InstallKeyChannels(*form, keySetKey);
    for (int n = 1; n <= KeyChannelCount; ++n)
        installed->TimerOf(n).SetEnabled(true);
    // Five scripts at once, one channel each.
    for (int n = 1; n <= KeyChannelCount; ++n)
        Write("MoveKey" + (n == 1 ? std::string() : std::to_string(n)),
              "1[" + std::to_string(n) + ";" + std::to_string(n) + ";" + std::to_string(n * 100) +
                  ";0;0]");
    // Runs the event loop so the timers fire and carry out the commands.
    test::RunFor(200);
    for (int n = 1; n <= KeyChannelCount; ++n)
        EXPECT_EQ(Key(n)->Position(), QVector3D(static_cast<float>(n), 0, 0)) << n;
    EXPECT_EQ(Read("MoveKey5"), "0[1;40;0;100;100] //x;y;z");
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tolvane
