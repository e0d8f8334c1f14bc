// The harness reads each fixture's own hive: values go to the file the fixture names, and two
// fixtures never see each other's values.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"

#include <gtest/gtest.h>

using namespace tolvane::e2e;

TEST(Hive, ReadsAndWritesTheFixturesOwnHive) {
    KeySetFixture a("My Keys"), b("Other");
    Hive ha(a.HivePath()), hb(b.HivePath());
    const std::string key = Hive::KeySetKey("My Keys");
    EXPECT_EQ(key, "software\\qtolvane 1.0\\My Keys");

    ha.WriteString(key, "MoveKey", "0[1;40;0;100;100] //x;y;z");
    ha.WriteInteger(key + "\\Cam", "CamPosAuto", 1);
    EXPECT_TRUE(fs::exists(a.HivePath()));

    EXPECT_EQ(ha.String(key, "movekey"), "0[1;40;0;100;100] //x;y;z");
    ASSERT_TRUE(ha.Value(key, "MoveKey"));
    EXPECT_EQ(ha.Value(key, "MoveKey")->type, tolvane::RegType::Sz);
    EXPECT_EQ(ha.Integer(key + "\\Cam", "CamPosAuto"), 1);
    EXPECT_EQ(ha.SubKeys(Hive::GlobalKey()), std::vector<std::string>{"My Keys"});
    EXPECT_EQ(ha.Values(key).size(), 1u);

    // The other fixture's hive holds none of it.
    EXPECT_EQ(hb.String(key, "MoveKey"), "");
    EXPECT_EQ(hb.Integer(key + "\\Cam", "CamPosAuto"), 99999);
    EXPECT_FALSE(hb.Value(key, "MoveKey"));
    EXPECT_EQ(ha.String(key, "MoveKey"), "0[1;40;0;100;100] //x;y;z");
}
