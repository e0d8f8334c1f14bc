// The work directory as a careless umask, a folder of the user's and another user meet it: a
// folder that only looks like an old work directory is kept, nothing the program makes is
// writable by anyone else, and a folder on the way that someone else controls stops the start.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace tolvane::e2e;

namespace {

constexpr uid_t OtherUser = 65534;

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Starts `f` with the umask `mask` (the test's own is put back at once).
std::unique_ptr<ProgramRun> StartWithUmask(KeySetFixture& f, mode_t mask) {
    const mode_t before = ::umask(mask);
    auto run = std::make_unique<ProgramRun>(f);
    ::umask(before);
    return run;
}

// A folder without the marker in the work directory's place counts as an old work directory
// only when it holds nothing but the names the program writes for this key set: restart.ahk,
// key<N>.ahk, the start script, and a key's script of its own type. A file that only looks
// like one (a picture named like the key set, "key12.png") stops the start and is kept.
TEST(WorkDirProgram, OnlyTheProgramsOwnNamesMakeAnOldWorkDirectory) {
    struct Case {
        const char* what;
        const char* name;                // the key set's
        std::vector<std::string> before; // in the work directory's place
        bool starts;
    };
    const Case cases[] = {
        {"the user's photos, named like the key set and its keys",
         "Photos",
         {"Photos.jpg", "key12.png", "key3.docx"},
         false},
        {"a key script of a type the key does not have", "Keys", {"key1.ahk", "key6.bat"}, false},
        {"an old work directory",
         "Keys",
         {"key1.ahk", "key40.ahk", "Keys.ahk", "restart.ahk"},
         true},
        {"an old work directory with key 2's own script type",
         "Keys",
         {"key1.ahk", "key2.bat"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f(c.name);
        AddOneKeyOfEveryShape(f.keys);
        f.keys.keys[1].scriptType = ".bat"; // started as a program
        f.keys.keys[1].script = {"#!/bin/sh", "exit 0"};
        f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
        f.Write();
        for (const std::string& file : c.before)
            WriteBytes(f.WorkDir() / file, "mine: " + file);

        ProgramRun run(f);
        if (c.starts) {
            ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })) << run.Stderr();
            const std::vector<std::string> made{".tolvane-workdir", "Keys.ahk", "key1.ahk",
                                                "key2.bat",         "key3.ahk", "key4.ahk",
                                                "key5.ahk",         "key6.ahk", "restart.ahk"};
            EXPECT_EQ(f.WorkDirNames(), made);
            for (const Message& m : f.Messages())
                ADD_FAILURE() << "message: " << m.text;
            run.Stop();
            continue;
        }
        ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
        EXPECT_NE(run.Exit()->code, 0);
        const std::vector<Message> messages = f.Messages();
        ASSERT_EQ(messages.size(), 1u) << run.Stderr();
        EXPECT_TRUE(messages[0].FirstLine().starts_with(
            "error, the work directory \"" + f.WorkDir().string() +
            "\" is not removed: it was not made by this program and holds \""))
            << messages[0].text;
        std::vector<std::string> sorted = c.before;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(f.WorkDirNames(), sorted);
        for (const std::string& file : c.before)
            EXPECT_EQ(ReadBytes(f.WorkDir() / file), "mine: " + file);
        EXPECT_TRUE(f.Starts().empty());
    }
}

// Under a umask that lets the group or everyone write, every folder and file the program makes
// for the work directory is still closed to writers other than the user: the missing folders
// above it, the work directory, its marker and every script.
TEST(WorkDirProgram, NothingItMakesIsWritableByOthersWhateverTheUmask) {
    for (const mode_t mask : {mode_t(0), mode_t(002), mode_t(022)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        KeySetFixture f("Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.keys.keys[1].scriptType = ".bat"; // started as a program
        f.keys.keys[1].script = {"#!/bin/sh", "exit 0"};
        f.keys.header[8] = (f.Root() / "made" / "deeper").string();
        f.Write();
        const fs::path workDir = f.Root() / "made" / "deeper" / "Keys";

        std::unique_ptr<ProgramRun> run = StartWithUmask(f, mask);
        ASSERT_TRUE(run->WaitFor([&] { return f.Starts().size() == 1; })) << run->Stderr();
        std::map<std::string, mode_t> modes;
        for (const fs::path& p : {f.Root() / "made", f.Root() / "made" / "deeper", workDir})
            modes[p.lexically_relative(f.Root()).string()] = ModeOf(p);
        for (const fs::directory_entry& e : fs::directory_iterator(workDir))
            modes[e.path().lexically_relative(f.Root()).string()] = ModeOf(e.path());
        const std::map<std::string, mode_t> expected = {
            {"made", 0755},
            {"made/deeper", 0755},
            {"made/deeper/Keys", 0755},
            {"made/deeper/Keys/.tolvane-workdir", 0644},
            {"made/deeper/Keys/Keys.ahk", 0600},
            {"made/deeper/Keys/key1.ahk", 0600},
            {"made/deeper/Keys/key2.bat", 0700}, // started as a program: runnable by the user
            {"made/deeper/Keys/key3.ahk", 0600},
            {"made/deeper/Keys/key4.ahk", 0600},
            {"made/deeper/Keys/key5.ahk", 0600},
            {"made/deeper/Keys/key6.ahk", 0600},
            {"made/deeper/Keys/restart.ahk", 0600},
        };
        EXPECT_EQ(modes, expected);
        run->Stop();
    }
}

// Every folder on the way to the work directory must be the user's or root's, and one that
// everyone may write into must be sticky: whoever could rename one could put a folder of their
// own in the work directory's place after the start, and have their restart.ahk run as the
// user. Such a folder stops the start, named with its owner; a group-writable folder of the
// user's own, or a sticky one as /tmp, does not.
struct WayCase {
    const char* what;
    // Makes the folders below Root() and returns key-file line 9 (the folder that holds the
    // work directory).
    std::function<fs::path(KeySetFixture&)> line9;
    std::string refused; // below Root(): the folder the message names; "" when it starts
    const char* why = "";
};

void CheckTheWay(const std::vector<WayCase>& cases) {
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
        const fs::path line9 = c.line9(f);
        f.keys.header[8] = line9.string();
        f.Write();

        ProgramRun run(f);
        if (c.refused.empty()) {
            ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })) << run.Stderr();
            EXPECT_TRUE(fs::exists(line9 / "Keys" / "restart.ahk"));
            run.Stop();
            continue;
        }
        ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
        EXPECT_NE(run.Exit()->code, 0);
        const std::vector<Message> messages = f.Messages();
        ASSERT_EQ(messages.size(), 1u) << run.Stderr();
        const std::string first = messages[0].FirstLine();
        EXPECT_TRUE(first.starts_with("error, the work directory \"" + (line9 / "Keys").string() +
                                      "\" is not used: the folder \"" +
                                      (f.Root() / c.refused).string() + "\" on the way to it"))
            << first;
        EXPECT_NE(first.find(c.why), std::string::npos) << first;
        EXPECT_NE(messages[0].Rest().find("line 9 of"), std::string::npos) << messages[0].text;
        EXPECT_FALSE(fs::exists(fs::symlink_status(line9 / "Keys")));
        EXPECT_TRUE(f.Starts().empty());
    }
}

fs::path MadeWithMode(const fs::path& p, mode_t mode) {
    fs::create_directories(p);
    EXPECT_EQ(::chmod(p.c_str(), mode), 0) << p;
    return p;
}

void GiveAway(const fs::path& p) {
    ASSERT_EQ(::lchown(p.c_str(), OtherUser, OtherUser), 0) << p;
}

TEST(WorkDirProgram, AFolderEveryoneMayWriteIntoMustBeSticky) {
    CheckTheWay({
        {"line 9's folder open to everyone",
         [](KeySetFixture& f) { return MadeWithMode(f.Root() / "open", 0777); }, "open",
         "may be written by everyone and is not sticky"},
        {"a folder above line 9's open to everyone",
         [](KeySetFixture& f) {
             MadeWithMode(f.Root() / "open", 0777);
             return MadeWithMode(f.Root() / "open" / "mine", 0755);
         },
         "open", "is not sticky"},
        {"a sticky folder open to everyone, as /tmp",
         [](KeySetFixture& f) { return MadeWithMode(f.Root() / "shared", 01777); }, ""},
        {"a folder of the user's the group may write into",
         [](KeySetFixture& f) { return MadeWithMode(f.Root() / "group", 0775); }, ""},
    });
}

TEST(WorkDirProgram, AnotherUsersFolderOnTheWayStopsTheStart) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs the superuser";
    CheckTheWay({
        {"line 9's folder another user's",
         [](KeySetFixture& f) {
             const fs::path p = MadeWithMode(f.Root() / "theirs", 0755);
             GiveAway(p);
             return p;
         },
         "theirs", "(uid 65534), who could put a folder of their own in its place"},
        {"a folder above line 9's another user's",
         [](KeySetFixture& f) {
             GiveAway(MadeWithMode(f.Root() / "theirs", 0755));
             return MadeWithMode(f.Root() / "theirs" / "mine", 0755);
         },
         "theirs", "(uid 65534)"},
        {"line 9 a link of the user's into another user's folder",
         [](KeySetFixture& f) {
             GiveAway(MadeWithMode(f.Root() / "theirs", 0755));
             MadeWithMode(f.Root() / "theirs" / "inside", 0755);
             fs::create_directory_symlink(f.Root() / "theirs" / "inside", f.Root() / "link");
             return f.Root() / "link";
         },
         "theirs", "(uid 65534)"},
    });
}

} // namespace
