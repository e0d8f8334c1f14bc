// What the key and picture channels cost while nothing changes: after a first tick that reads,
// ticks over an untouched hive run no statement (one change probe each); a command written
// then is carried out exactly as before, once, by its own channel only.
#include "ChannelFixture.h"
#include "channel/KeyChannels.h"
#include "channel/PictureChannels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tolvane {
namespace {

class ChannelCostTest : public test::ChannelFixture {
protected:
    uint64_t Statements() const { return RegStoreStatistics().statements; }
};

TEST_F(ChannelCostTest, IdleTicksReadNothingAndACommandActsOnce) {
    KeyChannels keys(*form, keySetKey, NumberFormat{".", ""});
    PictureChannels pictures(*form, keySetKey, std::filesystem::current_path());
    for (int n = 1; n <= KeyChannelCount; ++n) {
        keys.Channel(n).ResetValues();
        RegWriteInteger(PictureChannelKey(keySetKey, n), "0Auto", 0, HKEY_CURRENT_USER);
        RegWriteInteger(PictureChannelKey(keySetKey, n), "0loop", 0, HKEY_CURRENT_USER);
    }
    struct Row {
        std::string what;
        std::function<void()> tick;
        std::function<void()> change; // none: the hive stays untouched
        std::function<void()> check;
    };
    std::vector<Row> rows;
    for (int n = 1; n <= KeyChannelCount; ++n) {
        const std::string move = KeyCommandValueName(KeyCommand::Move, n);
        rows.push_back({"key channel " + std::to_string(n) + ", untouched",
                        [&keys, n] { keys.Run(n); }, nullptr,
                        [this] { EXPECT_EQ(Key(3)->Position(), QVector3D(0, 0, 0)); }});
        rows.push_back({"key channel " + std::to_string(n) + ", MoveKey written",
                        [&keys, n] { keys.Run(n); },
                        [this, move] { Write(move, "1[3;3;100;200;300]"); },
                        [this, move] {
                            EXPECT_EQ(Key(3)->Position(), QVector3D(1, 2, 3));
                            EXPECT_EQ(Read(move), KeyCommandIdleText(KeyCommand::Move));
                        }});
        const std::string sub = PictureChannelKey(keySetKey, n).substr(keySetKey.size());
        rows.push_back({"picture channel " + std::to_string(n) + ", untouched",
                        [&pictures, n] { pictures.Run(n); }, nullptr, [] {}});
        rows.push_back(
            {"picture channel " + std::to_string(n) + ", an empty list triggered",
             [&pictures, n] { pictures.Run(n); },
             [this, sub] { RegWriteInteger(keySetKey + sub, "0Auto", 1, HKEY_CURRENT_USER); },
             [this, sub] {
                 EXPECT_EQ(RegReadInteger(keySetKey + sub, "0Auto", HKEY_CURRENT_USER), 0);
             }});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Key(3)->SetPosition(QVector3D(0, 0, 0));
        r.tick();
        r.tick();
        const RegStatistics before = RegStoreStatistics();
        for (int i = 0; i < 20; ++i)
            r.tick();
        EXPECT_EQ(Statements(), before.statements);
        EXPECT_EQ(RegStoreStatistics().probes, before.probes + 20);

        if (r.change)
            r.change();
        r.tick();
        r.check();
        // Once: moved away by hand, the key stays there; the ticks are idle again.
        Key(3)->SetPosition(QVector3D(0, 0, 0));
        r.tick();
        const uint64_t settled = Statements();
        for (int i = 0; i < 5; ++i)
            r.tick();
        EXPECT_EQ(Statements(), settled);
        EXPECT_EQ(Key(3)->Position(), QVector3D(0, 0, 0));
        EXPECT_TRUE(messages.empty());
    }
}

} // namespace
} // namespace tolvane
