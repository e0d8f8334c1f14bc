// What the mix poller, the window command timer and the sound-request timer cost while nothing
// changes: after a first tick that reads, ticks over an untouched hive run no statement (one
// change probe each); a changed value is carried out exactly as before, once.
#include "MixFixture.h"
#include "channel/Sounds.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace {

using test::MixFixture;

class PollerCostTest : public MixFixture {};

uint64_t Statements() {
    return RegStoreStatistics().statements;
}

TEST_F(PollerCostTest, IdleTicksReadNothingAndAChangedValueActsOnce) {
    struct Row {
        const char* what;
        std::function<void(MixFixture&)> tick;
        std::function<void(MixFixture&)> change; // none: the hive stays untouched
        std::function<void(MixFixture&)> check;
    };
    const auto mixTick = [](MixFixture& t) { t.MixTick(); };
    const auto windowTick = [](MixFixture& t) { t.WindowTick(); };
    const auto soundTick = [](MixFixture& t) { SoundTimer1Timer(*t.scene); };
    const Row rows[] = {
        {"mix, untouched", mixTick, nullptr,
         [](MixFixture& t) { EXPECT_TRUE(t.form1->CheckBox1->Checked()); }},
        {"mix, SoundOff set", mixTick, [](MixFixture& t) { t.WriteInt("SoundOff", 1); },
         [](MixFixture& t) {
             EXPECT_FALSE(t.form1->CheckBox1->Checked());
             EXPECT_EQ(t.ReadInt("SoundOff"), 0);
         }},
        {"mix, ShowAxis switched off", mixTick, [](MixFixture& t) { t.WriteInt("ShowAxis", 0); },
         [](MixFixture& t) {
             EXPECT_TRUE(Settings.Equals(Setting::ShowAxis, 0));
             EXPECT_EQ(t.ReadInt("ShowAxis"), 3);
         }},
        {"mix, camera moved", mixTick,
         [](MixFixture& t) {
             t.WriteText("CamPosX", "250", "\\Cam");
             t.WriteInt("CamPosAuto", 1, "\\Cam");
         },
         [](MixFixture& t) {
             EXPECT_FLOAT_EQ(t.scene->GLCamera1->Position().x(), 2.5f);
             EXPECT_EQ(t.ReadInt("CamPosAuto", "\\Cam"), 0);
         }},
        {"window, untouched", windowTick, nullptr,
         [](MixFixture& t) { EXPECT_TRUE(t.form1->isVisible()); }},
        {"window, Hidewindow set", windowTick, [](MixFixture& t) { t.WriteInt("Hidewindow", 1); },
         [](MixFixture& t) { EXPECT_FALSE(t.form1->isVisible()); }},
        {"window, expanded box sent", windowTick,
         [](MixFixture& t) {
             const std::string box = "\\PosWindow\\MainMaxWindow";
             t.WriteText("left", "120", box);
             t.WriteInt("StartAuto", 1, box);
         },
         [](MixFixture& t) {
             EXPECT_EQ(t.form1->x(), 120);
             EXPECT_EQ(t.ReadInt("StartAuto", "\\PosWindow\\MainMaxWindow"), 0);
         }},
        {"sound request, untouched", soundTick, nullptr,
         [](MixFixture& t) { EXPECT_TRUE(t.messages.empty()); }},
        {"sound request of a missing file", soundTick,
         [](MixFixture&) {
             RegWriteString(SoundRequestKey, "soundname", "/nonexistent/x.wav", HKEY_CURRENT_USER);
             RegWriteInteger(SoundRequestKey, "autosound", 1, HKEY_CURRENT_USER);
         },
         [](MixFixture& t) {
             EXPECT_EQ(t.messages,
                       std::vector<std::string>{SoundRequestError("/nonexistent/x.wav")});
             EXPECT_EQ(RegReadInteger(SoundRequestKey, "autosound", HKEY_CURRENT_USER), 0);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fresh();
        r.tick(*this);
        r.tick(*this);
        const RegStatistics before = RegStoreStatistics();
        for (int i = 0; i < 20; ++i)
            r.tick(*this);
        EXPECT_EQ(Statements(), before.statements);
        EXPECT_EQ(RegStoreStatistics().probes, before.probes + 20);

        if (r.change)
            r.change(*this);
        r.tick(*this);
        r.check(*this);
        // Once: the next ticks find the value at rest and are idle again.
        r.tick(*this);
        const uint64_t settled = Statements();
        for (int i = 0; i < 5; ++i)
            r.tick(*this);
        EXPECT_EQ(Statements(), settled);
        r.check(*this);
    }
}

// The window timer's own steps follow the pointer and the settings on every tick, whether the
// hive changed or not.
TEST_F(PollerCostTest, WindowStepsThatDoNotComeFromTheHiveStillRun) {
    WindowTick();
    WindowTick();
    pointer = QPoint(333, 44);
    WindowTick();
    EXPECT_EQ(ReadInt("x", "\\Cursor"), 333);
    EXPECT_EQ(ReadInt("y", "\\Cursor"), 44);
    EXPECT_EQ(form3->windowTitle().toStdString(), "Design Modus   x 333 y 44");
    Settings.SetFlag(Setting::BorderLess, true);
    WindowTick();
    EXPECT_FALSE(form1->Panel4->isVisible());
}

} // namespace
} // namespace tolvane
