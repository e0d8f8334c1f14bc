/*
 * Tests of the registry tool, run as a child process against a temporary hive. The fixture fills
 * key MySet with a string, a dword, an expandable string and three subkeys. Each test drives the
 * tool through RunTool and compares exit status, stdout and stderr, either exactly or by prefix.
 * The tests cover the query layout, argument errors, and adds and deletes read back through the
 * library's own Reg functions. They also cover help text and hives that are unreadable, read-only,
 * not regular files or missing; the last kinds are switched in with UseHive.
 */
#include "support/RegTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>

using namespace tolvane;
using namespace tolvane::test;

namespace {

// kSet is the key below HKCU; kFull is how the tool prints it, with the root spelled out.
const std::string kSet = "software\\qtolvane 1.0\\MySet";
const std::string kFull = "HKEY_CURRENT_USER\\software\\qtolvane 1.0\\MySet";
const std::string kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.\n";
const std::string kDone = "The operation completed successfully.\n";

class RegTool : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        RegWriteString(kSet, "MoveKey", "1[1;40;0;100;100]", HKEY_CURRENT_USER);
        RegWriteInteger(kSet, "fontsize", 1000, HKEY_CURRENT_USER);
        RegValue path;
        path.name = "Path";
        path.type = RegType::ExpandSz;
        path.text = "%HOME%\\keys";
        RegWriteValue(kSet, path, HKEY_CURRENT_USER);
        RegWriteString(kSet + "\\Cam", "ZoomCamScale", "100", HKEY_CURRENT_USER);
        // -5 is stored as a 32-bit dword, so the query prints it as 0xfffffffb.
        RegWriteInteger(kSet + "\\PosWindow\\DesignWindow", "Left", -5, HKEY_CURRENT_USER);
        // A value named 1 with empty text, found by the query test with /v 1 /s.
        RegWriteString(kSet + "\\KeyHintText", "1", "", HKEY_CURRENT_USER);
    }
};

} // namespace

TEST_F(RegTool, QueryLayoutExitCodesAndErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // exact
        std::string err; // exact, or a prefix when it ends without "\n"
    } cases[] = {
        {{"query", "HKCU\\" + kSet, "/v", "movekey"},
         0,
         "\n" + kFull + "\n    MoveKey    REG_SZ    1[1;40;0;100;100]\n\n",
         ""},
        {{"QUERY", "hkey_current_user\\" + kSet + "\\", "-V", "FONTSIZE"},
         0,
         "\n" + kFull + "\n    fontsize    REG_DWORD    0x3e8\n\n",
         ""},
        {{"query", "HKCU\\" + kSet},
         0,
         "\n" + kFull + "\n    MoveKey    REG_SZ    1[1;40;0;100;100]\n" +
             "    fontsize    REG_DWORD    0x3e8\n    Path    REG_EXPAND_SZ    %HOME%\\keys\n\n" +
             kFull + "\\Cam\n" + kFull + "\\KeyHintText\n" + kFull + "\\PosWindow\n",
         ""},
        {{"query", "HKCU\\" + kSet + "\\PosWindow", "/s"},
         0,
         "\n" + kFull + "\\PosWindow\n\n" + kFull +
             "\\PosWindow\\DesignWindow\n    Left    REG_DWORD    0xfffffffb\n\n",
         ""},
        {{"query", "HKCU\\" + kSet, "/v", "1", "/s"},
         0,
         "\n" + kFull + "\\KeyHintText\n    1    REG_SZ    \n\n",
         ""},
        {{"query", "HKCU\\" + kSet + "\\Nope"}, 1, "", kNotFound},
        {{"query", "HKCU\\" + kSet, "/v", "Nope"}, 1, "", kNotFound},
        {{"delete", "HKCU\\" + kSet, "/v", "Nope", "/f"}, 1, "", kNotFound},
        {{"delete", "HKCU\\" + kSet + "\\Nope", "/f"}, 1, "", kNotFound},
        {{"query", "HKLM\\" + kSet}, 1, "", "ERROR: Invalid key name: HKLM\\"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_BINARY", "/d", "00"},
         1,
         "",
         "ERROR: Invalid value type: REG_BINARY"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_DWORD", "/d", "12x"},
         1,
         "",
         "ERROR: Invalid REG_DWORD data: 12x"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_DWORD", "/d", "0x100000000"},
         1,
         "",
         "ERROR: Invalid REG_DWORD data: 0x100000000"},
        {{"add", "HKCU\\x", "/v", "a", "/t", "REG_DWORD", "/d", "0x"},
         1,
         "",
         "ERROR: Invalid REG_DWORD data: 0x"},
        {{"add", "HKCU\\x", "/v", "a", "/d"}, 1, "", "ERROR: Invalid syntax: /d needs"},
        {{"add", "HKCU\\x", "/v", "a", "/v", "b"}, 1, "", "ERROR: Invalid syntax: /v is given"},
        {{"query", "HKCU\\x", "/d", "1"}, 1, "", "ERROR: Invalid syntax: /d is not"},
        {{"query", "HKCU\\x", "extra"}, 1, "", "ERROR: Invalid syntax: unexpected"},
        // A key name or text with a blank, unquoted: the words after it say to quote it.
        {{"add", "HKCU\\software\\qtolvane", "1.0\\My", "Set", "/v", "a"},
         1,
         "",
         "ERROR: Invalid syntax: unexpected argument 1.0\\My (a key name with blanks goes in "
         "double quotes: \"HKCU\\software\\qtolvane 1.0\\My Set\").\n"},
        {{"add", "HKCU\\x", "/v", "a", "/d", "two", "words", "/f"},
         1,
         "",
         "ERROR: Invalid syntax: unexpected argument words (a text with blanks goes in double "
         "quotes: \"two words\").\n"},
        {{"add", "HKCU\\x", "/f", "stray"},
         1,
         "",
         "ERROR: Invalid syntax: unexpected argument stray.\n"},
        {{"copy", "HKCU\\x"}, 1, "", "ERROR: Invalid operation: copy"},
        {{"query"}, 1, "", "ERROR: Missing key name"},
        {{}, 1, "", "ERROR: Invalid syntax. Type \"tolvane-reg --help\" for usage.\n"},
        {{"delete", "HKCU", "/f"}, 1, "", "ERROR: registry: cannot delete key"},
    };
    // Worked numbers in the table: fontsize 1000 prints as 0x3e8, and 0x100000000 does not fit in
    // 32 bits, so it is refused. The query of the whole key lists the values first, then the
    // subkeys as Cam, KeyHintText, PosWindow, which is not the order SetUp made them in.
    // Operations and options match in any case, with / or -, and the key may end in a backslash.
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += " [" + a + "]";
        // Shows each argument in brackets, so blanks inside one argument stay visible in a
        // failure.
        SCOPED_TRACE(shown);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        // An expected stderr that ends in a newline is compared whole. Any other is a prefix, and
        // then stderr must hold exactly one newline, or none when nothing is expected.
        if (!c.err.empty() && c.err.back() == '\n') {
            EXPECT_EQ(run.err, c.err);
        } else {
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
            // One line, whatever went wrong.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.err.empty() ? 0 : 1);
        }
    }
    // Nothing above wrote to the hive.
    EXPECT_FALSE(RegKeyExists("x", HKEY_CURRENT_USER));
}

TEST_F(RegTool, AddAndDeleteChangeTheStore) {
    struct Case {
        std::vector<std::string> args;
        std::string name; // value then read back from key "t"
        RegType type;
        std::string text;
        uint32_t dword;
    } cases[] = {
        {{"add", "HKCU\\t", "/v", "a", "/d", "hello world", "/f"},
         "a",
         RegType::Sz,
         "hello world",
         0},
        {{"add", "HKCU\\t", "/v", "b", "/t", "REG_DWORD", "/d", "0x3E8", "/f"},
         "b",
         RegType::Dword,
         "",
         1000},
        {{"add", "HKCU\\t", "-v", "c", "-t", "reg_dword", "-d", "42", "-f"},
         "c",
         RegType::Dword,
         "",
         42},
        {{"add", "HKCU\\t", "/v", "d", "/t", "REG_DWORD", "/d", "-1", "/f"},
         "d",
         RegType::Dword,
         "",
         0xFFFFFFFFu},
        {{"add", "HKCU\\t", "/v", "e", "/t", "REG_DWORD", "/d", "4294967295"},
         "e",
         RegType::Dword,
         "",
         0xFFFFFFFFu},
        {{"add", "HKCU\\t", "/v", "f", "/t", "REG_EXPAND_SZ", "/d", "%PATH%;-x", "/f"},
         "f",
         RegType::ExpandSz,
         "%PATH%;-x",
         0},
        {{"add", "HKCU\\t", "/v", "g", "/f"}, "g", RegType::Sz, "", 0},
        {{"add", "HKCU\\t", "/v", "h", "/t", "REG_DWORD", "/f"}, "h", RegType::Dword, "", 0},
        {{"add", "HKCU\\t", "/ve", "/d", "default", "/f"}, "", RegType::Sz, "default", 0},
        {{"add", "HKCU\\t", "/v", "A", "/d", "/path/with -dash", "/f"},
         "a",
         RegType::Sz,
         "/path/with -dash",
         0},
    };
    // Each add is checked by reading the value back from key t. The last case adds A, which lands
    // on the existing value a, so a now holds /path/with -dash. -1 and 4294967295 both store
    // 0xFFFFFFFF, and an add without /d stores an empty text or a zero dword.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = RunTool(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, kDone);
        RegValue v;
        ASSERT_TRUE(RegQueryValue("t", c.name, v, HKEY_CURRENT_USER));
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.dword, c.dword);
    }
    // The dword written as -1 reads back as the signed integer -1.
    EXPECT_EQ(RegReadInteger("t", "d", HKEY_CURRENT_USER), -1);

    // add without a value creates the key alone.
    EXPECT_EQ(RunTool({"add", "HKCU\\t\\empty\\key", "/f"}).status, 0);
    EXPECT_TRUE(RegKeyExists("t\\empty\\key", HKEY_CURRENT_USER));
    EXPECT_TRUE(RegListValues("t\\empty\\key", HKEY_CURRENT_USER).empty());

    // Upper-case T and B still find key t and value b. Once b is gone the read gives 99999, and
    // value a beside it is untouched.
    ToolRun delValue = RunTool({"delete", "HKCU\\T", "/v", "B", "/f"});
    EXPECT_EQ(delValue.status, 0) << delValue.err;
    EXPECT_EQ(RegReadInteger("t", "b", HKEY_CURRENT_USER), 99999);
    EXPECT_EQ(RegReadString("t", "a", HKEY_CURRENT_USER), "/path/with -dash");

    // Without /f too: the tool never prompts.
    ToolRun delKey = RunTool({"delete", "HKEY_CURRENT_USER\\t\\"});
    EXPECT_EQ(delKey.status, 0) << delKey.err;
    EXPECT_EQ(delKey.out, kDone);
    // Deleting t takes its subkeys with it, while the fixture's key stays.
    EXPECT_FALSE(RegKeyExists("t", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegKeyExists("t\\empty\\key", HKEY_CURRENT_USER));
    EXPECT_TRUE(RegKeyExists(kSet, HKEY_CURRENT_USER));
}

TEST_F(RegTool, HelpShowsHowToSetACommandValue) {
    // Each spelling of help must print the example that sets MoveKey, with the key name quoted
    // because it holds blanks.
    for (const char* flag : {"--help", "/?", "-h"}) {
        ToolRun run = RunTool({flag});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("tolvane-reg add \"HKCU\\software\\qtolvane 1.0\\MySet\" /v MoveKey "
                               "/t REG_SZ /d \"1[1;40;0;100;100]\" /f"),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(RegTool, HiveThatCannotBeOpenedIsReported) {
    // A text file is no SQLite database, so both a query and an add must fail with status 1, and
    // the message names the hive path.
    std::ofstream(dir / "plain.txt") << "not a database, not even close to one\n";
    UseHive(dir / "plain.txt");
    ToolRun run = RunTool({"query", "HKCU\\" + kSet});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("ERROR: cannot open the registry hive " + hive.string(), 0), 0u)
        << run.err;
    EXPECT_EQ(RunTool({"add", "HKCU\\x", "/v", "a", "/d", "1", "/f"}).status, 1);
}

// Opening a hive only ever takes permissions away from it: a hive the user made read-only
// stays read-only, and one others may read is closed to them.
TEST_F(RegTool, QueryKeepsAReadOnlyHiveReadOnly) {
    struct Case {
        const char* what;
        mode_t before, after;
    };
    // Group and other bits are cleared and the owner's write bit is never added: 0444 becomes
    // 0400, and 0640 becomes 0600.
    const Case cases[] = {
        {"read-only for everyone", 0444, 0400},
        {"read-only for the owner and the group", 0440, 0400},
        {"read-only for the owner", 0400, 0400},
        {"readable by the group", 0640, 0600},
        {"private already", 0600, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(hive.c_str(), c.before), 0);
        ToolRun run = RunTool({"query", "HKCU\\" + kSet, "/v", "MoveKey"});
        EXPECT_EQ(run.status, 0) << run.err;
        struct stat st {};
        ASSERT_EQ(::stat(hive.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
    // Makes the hive writable by its owner again after the cases.
    ASSERT_EQ(::chmod(hive.c_str(), 0600), 0);
}

// A hive that is no regular file is refused before SQLite opens it (which would make a
// journal beside a device, or fail on a pipe with "disk I/O error"), with what it is.
TEST_F(RegTool, HiveThatIsNoRegularFileIsRefused) {
    struct Case {
        const char* what;
        const char* name; // of the hive
        std::function<void(const std::filesystem::path&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a link to /dev/null", "null",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
         "a character device"},
        {"a pipe", "pipe",
         [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a pipe"},
        {"a folder", "folder",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
    };
    // SQLite names a journal after the file a link leads to: /dev/null-journal.
    const std::filesystem::path deviceJournal = "/dev/null-journal";
    // The /dev/null journal is checked only when it was absent before the test, so one made by
    // something else does not fail it.
    const bool journalBefore = std::filesystem::exists(deviceJournal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path odd = dir / c.name;
        // Each odd path is made fresh under dir. Then both a query and an add must be refused,
        // with the path and its kind in the message.
        c.make(odd);
        UseHive(odd);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"query", "HKCU\\" + kSet},
              std::vector<std::string>{"add", "HKCU\\x", "/v", "a", "/d", "1", "/f"}}) {
            ToolRun run = RunTool(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(odd.string() + " is " + c.kind + ", not a regular file"),
                      std::string::npos)
                << run.err;
        }
        // The hive is refused before it is opened, so no SQLite side file appears beside the odd
        // path.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(std::filesystem::exists(odd.string() + suffix)) << suffix;
    }
    if (!journalBefore) {
        EXPECT_FALSE(std::filesystem::exists(deviceJournal));
        std::error_code ec;
        std::filesystem::remove(deviceJournal, ec); // what a broken build made, not left behind
    }
}

TEST_F(RegTool, QueryAndDeleteOnAMissingHiveMakeNothing) {
    const std::filesystem::path folder = dir / "no such folder";
    // The hive lies in a folder that does not exist yet.
    UseHive(folder / "registry.sqlite3");
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"query a key", {"query", "HKCU\\" + kSet}},
        {"query a value", {"query", "HKCU\\" + kSet, "/v", "MoveKey"}},
        {"delete a value", {"delete", "HKCU\\" + kSet, "/v", "MoveKey", "/f"}},
        {"delete a key", {"delete", "HKCU\\" + kSet, "/f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1);
        // The prefix is the not-found message without its newline. The same stderr must also say
        // the hive does not exist, and the folder must never be made.
        EXPECT_EQ(run.err.rfind(kNotFound.substr(0, kNotFound.size() - 1), 0), 0u) << run.err;
        EXPECT_NE(run.err.find(hive.string() + " does not exist"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    // Writing makes it, once its folder is there (a folder the variable names is never made).
    std::filesystem::create_directory(folder);
    // With the folder present, the add creates the hive file itself.
    EXPECT_EQ(RunTool({"add", "HKCU\\" + kSet, "/v", "a", "/d", "1", "/f"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(hive));
}
