/*
 * Checks that this process's registry store and the separate registry tool share one hive file. A
 * value written on either side is read at once on the other. Concurrent writers of one key lose
 * nothing, and a hive file removed while open is followed to the file the tool creates next.
 * RunTool runs the tool to completion, while StartTool and FinishTool split starting from waiting
 * so that many tool processes can run at the same time.
 */
#include "support/RegTestSupport.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {
const std::string kSet = "software\\qtolvane 1.0\\MySet";
// The tool takes the key with its root spelled out in front, whereas the store's calls take the
// root as a separate argument.
const std::string kToolKey = "HKCU\\" + kSet;
} // namespace

using RegCrossProcess = TempHive;

// The pollers read with a connection that stays open; every read must still see what a script
// committed just before.
TEST_F(RegCrossProcess, EachReadSeesTheOtherProcessLatestWrite) {
    RegWriteString(kSet, "MoveKey", "0[idle]", HKEY_CURRENT_USER);
    ASSERT_EQ(RegReadString(kSet, "MoveKey", HKEY_CURRENT_USER), "0[idle]");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::string command = "1[" + std::to_string(round) + ";40;0;100;100]";
        // The tool writes "moveKey" and the store reads "MoveKey", so the read also checks that
        // value names match regardless of case.
        ToolRun add =
            RunTool({"add", kToolKey, "/v", "moveKey", "/t", "REG_SZ", "/d", command, "/f"});
        ASSERT_EQ(add.status, 0) << add.err;
        EXPECT_EQ(RegReadString(kSet, "MoveKey", HKEY_CURRENT_USER), command);

        // The same case rule applies here: "0auto" is written and read back as "0Auto".
        ToolRun dword = RunTool({"add", kToolKey, "/v", "0auto", "/t", "REG_DWORD", "/d",
                                 std::to_string(round + 1), "/f"});
        ASSERT_EQ(dword.status, 0) << dword.err;
        EXPECT_EQ(RegReadInteger(kSet, "0Auto", HKEY_CURRENT_USER), round + 1);

        // The reverse: the program writes the idle text back, the script reads it.
        const std::string idle = "0[" + std::to_string(round) + "]";
        RegWriteString(kSet, "MoveKey", idle, HKEY_CURRENT_USER);
        ToolRun query = RunTool({"query", kToolKey, "/v", "MoveKey"});
        EXPECT_EQ(query.status, 0) << query.err;
        // Matches the tool's whole query output exactly: a leading blank line, the full root name,
        // four-space gaps between the fields, and a closing blank line.
        EXPECT_EQ(query.out,
                  "\nHKEY_CURRENT_USER\\" + kSet + "\n    MoveKey    REG_SZ    " + idle + "\n\n");
    }
}

TEST_F(RegCrossProcess, ConcurrentWritersOfOneKeyLoseNothing) {
    // The hive does not exist yet: the processes also race to create it.
    ASSERT_FALSE(std::filesystem::exists(hive));
    // 24 tool processes each write one DWORD while this process writes 100 strings, so 124 values
    // are expected in the end.
    constexpr int kProcesses = 24;
    constexpr int kOwnWrites = 100;
    struct Started {
        pid_t pid;
        int out, err;
    };
    std::vector<Started> started;
    for (int i = 0; i < kProcesses; ++i) {
        Started s{};
        s.pid = StartTool({"add", kToolKey, "/v", "Tool" + std::to_string(i), "/t", "REG_DWORD",
                           "/d", std::to_string(i), "/f"},
                          &s.out, &s.err);
        // A pid of zero or below means the tool could not be started, so there would be nothing to
        // wait for.
        ASSERT_GT(s.pid, 0);
        started.push_back(s);
    }
    // Meanwhile this process writes its own values of the same key.
    for (int i = 0; i < kOwnWrites; ++i)
        RegWriteString(kSet, "Own" + std::to_string(i), std::to_string(i), HKEY_CURRENT_USER);
    for (const Started& s : started) {
        // Waits for each tool to exit and collects its status and its error output. Each one must
        // succeed silently.
        ToolRun run = FinishTool(s.pid, s.out, s.err);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    // The count of 24 plus 100 shows that no concurrent write was lost or overwritten.
    EXPECT_EQ(RegListValues(kSet, HKEY_CURRENT_USER).size(), size_t(kProcesses + kOwnWrites));
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_EQ(RegReadInteger(kSet, "tool" + std::to_string(i), HKEY_CURRENT_USER), i);
    for (int i = 0; i < kOwnWrites; ++i)
        EXPECT_EQ(RegReadString(kSet, "own" + std::to_string(i), HKEY_CURRENT_USER),
                  std::to_string(i));
}

TEST_F(RegCrossProcess, HiveRemovedWhileOpenIsFollowedToItsNewFile) {
    RegWriteString(kSet, "MoveKey", "0[old]", HKEY_CURRENT_USER);
    ASSERT_EQ(RegReadString(kSet, "MoveKey", HKEY_CURRENT_USER), "0[old]");
    // Removes the hive together with its -wal and -shm side files, while the store still has them
    // open.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(hive.string() + suffix);
    // The tool recreates the hive. No /t is given, and the later query shows the value stored as
    // REG_SZ.
    ToolRun add = RunTool({"add", kToolKey, "/v", "MoveKey", "/d", "1[new]", "/f"});
    ASSERT_EQ(add.status, 0) << add.err;
    usleep(1100 * 1000); // the store looks at its file at most once a second
    EXPECT_EQ(RegReadString(kSet, "MoveKey", HKEY_CURRENT_USER), "1[new]");
    // This write after the follow-up must land in the new file, because the tool's query below has
    // to see it alongside the tool's own value.
    RegWriteString(kSet, "Other", "2", HKEY_CURRENT_USER);
    ToolRun query = RunTool({"query", kToolKey});
    EXPECT_NE(query.out.find("    MoveKey    REG_SZ    1[new]\n"), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("    Other    REG_SZ    2\n"), std::string::npos) << query.out;
}
