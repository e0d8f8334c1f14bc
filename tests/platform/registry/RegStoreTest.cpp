/*
 * Exercises the registry store that keeps keys and values in an SQLite hive file, using the
 * TempHive fixture whose dir and hive members the tests use for file paths. Most tests write
 * through RegWriteString, RegWriteInteger or RegWriteValue and read back through RegReadString,
 * RegReadInteger, RegQueryValue and the list calls. They cover case-free names, parent keys made
 * on the way, type changes, deletes of whole subtrees and batched commits. Other tests look at the
 * file itself: folder and file permissions, how the environment picks the path, a hive in an older
 * table layout, and files that are not hives. test::RunTool runs a separate process, showing what
 * another writer sees.
 */
#include "support/RegTestSupport.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace tolvane;
using tolvane::test::TempHive;
namespace fs = std::filesystem;

namespace {

// Key path shared by most tests, in mixed case so the case-folding tests can respell it.
const std::string kSet = "software\\qtolvane 1.0\\MySet";

// Writes a value of an explicit RegType, which the string and integer writers cannot choose; text
// and dword are both filled and the type decides which one is read back.
void WriteTyped(const std::string& key, const std::string& name, RegType type,
                const std::string& text, uint32_t dword = 0) {
    RegValue v;
    v.name = name;
    v.type = type;
    v.text = text;
    v.dword = dword;
    RegWriteValue(key, v, HKEY_CURRENT_USER);
}

// Names of a key's values in the order RegListValues gives them, so a test can compare both the
// count and the stored spelling of each name.
std::vector<std::string> ValueNames(const std::string& key) {
    std::vector<std::string> names;
    for (const RegValue& v : RegListValues(key, HKEY_CURRENT_USER))
        names.push_back(v.name);
    return names;
}

// Permission bits, setuid, setgid and sticky included, or -1 when stat fails, so a missing file
// shows up as a mismatch.
int Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

} // namespace

using RegStore = TempHive;

// Each row gives what RegReadString and RegReadInteger return for one key and value; 99999 is the
// integer result of a failed integer read, and a DWORD read as a string gives the text "99999".
TEST_F(RegStore, ReadsGiveTheValueOrTheirFallback) {
    RegWriteString(kSet, "Text", "1[1;40;0;100;100]", HKEY_CURRENT_USER);
    RegWriteString(kSet, "Empty", "", HKEY_CURRENT_USER);
    // Eight bytes, holding a NUL and bytes that are not valid UTF-8; the explicit length keeps the
    // NUL and the final z.
    RegWriteString(kSet, "Bytes", std::string("caf\xe9 \xff\0z", 8), HKEY_CURRENT_USER);
    RegWriteInteger(kSet, "Dword", 42, HKEY_CURRENT_USER);
    RegWriteInteger(kSet, "Negative", -7, HKEY_CURRENT_USER);
    // Largest int32, so the top of the range must read back unchanged.
    RegWriteInteger(kSet, "Max", 2147483647, HKEY_CURRENT_USER);
    WriteTyped(kSet, "Expand", RegType::ExpandSz, "%HOME%\\x");

    struct Case {
        std::string key, name;
        std::string text; // RegReadString
        int32_t number;   // RegReadInteger
    } cases[] = {
        {kSet, "Text", "1[1;40;0;100;100]", 99999},
        {kSet, "Empty", "", 99999},                                // a value with no data
        {kSet, "Bytes", std::string("caf\xe9 \xff\0z", 8), 99999}, // bytes kept as written
        {kSet, "Expand", "%HOME%\\x", 99999},                      // not expanded
        {kSet, "Dword", "99999", 42},                              // a DWORD read as text
        {kSet, "Negative", "99999", -7},
        {kSet, "Max", "99999", 2147483647},
        {kSet, "Missing", "", 99999},              // missing value
        {kSet + "\\NoSuchKey", "Text", "", 99999}, // missing key
        {"no\\such\\key", "", "", 99999},
        {"", "Text", "", 99999}, // the root holds no value
    };
    // The streamed key and name tell which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(RegReadString(c.key, c.name, HKEY_CURRENT_USER), c.text)
            << c.key << " " << c.name;
        EXPECT_EQ(RegReadInteger(c.key, c.name, HKEY_CURRENT_USER), c.number)
            << c.key << " " << c.name;
    }
    // Reading under a missing key does not create it.
    EXPECT_FALSE(RegKeyExists(kSet + "\\NoSuchKey", HKEY_CURRENT_USER));
    // The first part of that path is absent too, so reads make no parent keys.
    EXPECT_FALSE(RegKeyExists("no", HKEY_CURRENT_USER));
}

TEST_F(RegStore, KeyAndValueNamesMatchWithoutCase) {
    RegWriteString(kSet, "MoveKey", "0[a]", HKEY_CURRENT_USER);
    // Other spellings of the same key and value: they overwrite, and keep the first spelling.
    const std::string spellings[][2] = {
        {"software\\qtolvane 1.0\\MySet", "moveKey"},
        {"SOFTWARE\\QTOLVANE 1.0\\MYSET", "MOVEKEY"},
        {"software\\qtolvane 1.0\\MySet\\", "movekey"},       // final "\"
        {"\\software\\\\qtolvane 1.0\\myset\\\\", "MoveKey"}, // leading and doubled "\"
    };
    int n = 0;
    for (const auto& [key, name] : spellings) {
        // Each pass writes its own text, 1[1] to 1[4], so reading through every spelling after
        // each write shows they all reach the one value.
        std::string text = "1[" + std::to_string(++n) + "]";
        RegWriteString(key, name, text, HKEY_CURRENT_USER);
        for (const auto& [readKey, readName] : spellings)
            EXPECT_EQ(RegReadString(readKey, readName, HKEY_CURRENT_USER), text)
                << readKey << " / " << readName;
    }
    // One value remains, still spelled MoveKey as on the first write.
    EXPECT_EQ(ValueNames(kSet), std::vector<std::string>{"MoveKey"});
    // Parent lookup is also case-free, and the subkey keeps its first spelling MySet.
    EXPECT_EQ(RegListSubKeys("Software\\QTolvane 1.0", HKEY_CURRENT_USER),
              std::vector<std::string>{"MySet"});

    // Two DWORDs spelled two ways by different writers are one value.
    RegWriteInteger("software\\qtolvane 1.0", "TouchDelay", 1, HKEY_CURRENT_USER);
    // A trailing backslash and another case still name the same key and value, so 1 is overwritten
    // with 0.
    RegWriteInteger("software\\qtolvane 1.0\\", "Touchdelay", 0, HKEY_CURRENT_USER);
    EXPECT_EQ(RegReadInteger("software\\qtolvane 1.0", "TOUCHDELAY", HKEY_CURRENT_USER), 0);
    EXPECT_EQ(ValueNames("software\\qtolvane 1.0"), std::vector<std::string>{"TouchDelay"});

    // Only ASCII letters fold: "É" and "é" are different names.
    RegWriteString(kSet, "\xc3\x89t\xc3\xa9", "upper", HKEY_CURRENT_USER);
    // Empty because no value is found: the two-byte UTF-8 letters are compared byte for byte.
    EXPECT_EQ(RegReadString(kSet, "\xc3\xa9t\xc3\xa9", HKEY_CURRENT_USER), "");
}

TEST_F(RegStore, WriteCreatesTheWholePath) {
    EXPECT_FALSE(RegKeyExists("a", HKEY_CURRENT_USER));
    // Four levels written at once into an empty hive.
    RegWriteInteger("a\\b\\c\\d", "x", 5, HKEY_CURRENT_USER);
    for (const char* key : {"a", "a\\b", "a\\b\\c", "a\\b\\c\\d"})
        EXPECT_TRUE(RegKeyExists(key, HKEY_CURRENT_USER)) << key;
    EXPECT_EQ(RegListSubKeys("a\\b", HKEY_CURRENT_USER), std::vector<std::string>{"c"});
    // Keys made on the way hold no values of their own.
    EXPECT_TRUE(RegListValues("a\\b", HKEY_CURRENT_USER).empty());
    EXPECT_EQ(RegReadInteger("A\\B\\C\\D", "X", HKEY_CURRENT_USER), 5);

    RegCreateKey("e\\f", HKEY_CURRENT_USER);
    EXPECT_TRUE(RegKeyExists("e\\f", HKEY_CURRENT_USER));
    // An empty path lists the root's subkeys, here a then e.
    EXPECT_EQ(RegListSubKeys("", HKEY_CURRENT_USER), (std::vector<std::string>{"a", "e"}));
}

TEST_F(RegStore, OverwriteWithAnotherType) {
    struct Step {
        RegType type;
        std::string text;
        uint32_t dword;
        std::string readsAsText;
        int32_t readsAsNumber;
    } steps[] = {
        {RegType::Sz, "1", 0, "1", 99999},
        {RegType::Dword, "", 1, "99999", 1},
        {RegType::ExpandSz, "%X%", 0, "%X%", 99999},
        {RegType::Dword, "", 0xFFFFFFFFu, "99999", -1},
        {RegType::Sz, "", 0, "", 99999},
    };
    for (const Step& s : steps) {
        // Written as 0loop and read as 0Loop each time, so the case-free match and the kept
        // spelling are checked on every type change.
        WriteTyped(kSet, "0loop", s.type, s.text, s.dword);
        RegValue v;
        ASSERT_TRUE(RegQueryValue(kSet, "0Loop", v, HKEY_CURRENT_USER));
        EXPECT_EQ(v.type, s.type);
        EXPECT_EQ(v.name, "0loop");
        EXPECT_EQ(RegReadString(kSet, "0Loop", HKEY_CURRENT_USER), s.readsAsText);
        EXPECT_EQ(RegReadInteger(kSet, "0Loop", HKEY_CURRENT_USER), s.readsAsNumber);
    }
    // Five writes of three types leave exactly one value.
    EXPECT_EQ(RegListValues(kSet, HKEY_CURRENT_USER).size(), 1u);
}

TEST_F(RegStore, DeleteValueAndKeyWithEverythingBelow) {
    RegWriteString("a\\b", "v", "1", HKEY_CURRENT_USER);
    RegWriteString("a\\b", "w", "2", HKEY_CURRENT_USER);
    RegWriteString("a\\b\\c\\d", "v", "3", HKEY_CURRENT_USER);
    RegWriteString("a\\bc", "v", "4", HKEY_CURRENT_USER); // shares the prefix "a\b"
    // a\bc and a\b] both begin with the text a\b; neither may be taken by the delete of a\b below.
    RegWriteString("a\\b]", "v", "5", HKEY_CURRENT_USER);
    RegWriteString("a", "v", "6", HKEY_CURRENT_USER);

    // Case-free match deletes v; the repeat returns false since v is gone, and a missing key also
    // gives false rather than an exception.
    EXPECT_TRUE(RegDeleteValue("A\\B", "V", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegDeleteValue("a\\b", "v", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegDeleteValue("no\\key", "v", HKEY_CURRENT_USER));
    EXPECT_EQ(ValueNames("a\\b"), std::vector<std::string>{"w"});

    // Mixed case and a trailing backslash are accepted, and c and d go with b.
    EXPECT_TRUE(RegDeleteKey("a\\B\\", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegDeleteKey("a\\b", HKEY_CURRENT_USER));
    for (const char* gone : {"a\\b", "a\\b\\c", "a\\b\\c\\d"})
        EXPECT_FALSE(RegKeyExists(gone, HKEY_CURRENT_USER)) << gone;
    EXPECT_EQ(RegReadString("a\\b\\c\\d", "v", HKEY_CURRENT_USER), "");
    EXPECT_EQ(RegReadString("a\\bc", "v", HKEY_CURRENT_USER), "4");
    EXPECT_EQ(RegReadString("a\\b]", "v", HKEY_CURRENT_USER), "5");
    EXPECT_EQ(RegReadString("a", "v", HKEY_CURRENT_USER), "6");
    EXPECT_EQ(RegListSubKeys("a", HKEY_CURRENT_USER), (std::vector<std::string>{"b]", "bc"}));

    // A deleted key comes back empty when written again.
    RegWriteString("a\\b\\c", "new", "7", HKEY_CURRENT_USER);
    EXPECT_EQ(ValueNames("a\\b\\c"), std::vector<std::string>{"new"});
    // Deleting the root is refused with an exception.
    EXPECT_THROW(RegDeleteKey("\\", HKEY_CURRENT_USER), RegistryError);
}

TEST_F(RegStore, NestedBatchCommitsOnceAtTheEnd) {
    {
        // Writes made while a RegBatch lives are held back until the outermost batch is destroyed.
        RegBatch outer;
        for (int i = 0; i < 1000; ++i)
            RegWriteString(kSet + "\\KeyHintText", std::to_string(i), "hint", HKEY_CURRENT_USER);
        {
            // The inner batch ends here without committing: the tool query below still finds no
            // fontsize.
            RegBatch inner;
            RegWriteInteger(kSet, "fontsize", 8, HKEY_CURRENT_USER);
        }
        // A failed write inside the batch leaves the batch's other writes in place.
        RegValue bad;
        // Type 3 is not among the types the store writes, so this write throws.
        bad.type = static_cast<RegType>(3);
        EXPECT_THROW(RegWriteValue(kSet, bad, HKEY_CURRENT_USER), RegistryError);
        // Another process sees nothing until the batch ends.
        EXPECT_EQ(test::RunTool({"query", "HKCU\\" + kSet, "/v", "fontsize"}).status, 1);
    }
    // Status 0 once the outer batch has gone, so the tool now finds the value.
    EXPECT_EQ(test::RunTool({"query", "HKCU\\" + kSet, "/v", "fontsize"}).status, 0);
    // After reopening, all 1000 hint values and fontsize are still there.
    RegReopen();
    EXPECT_EQ(RegListValues(kSet + "\\KeyHintText", HKEY_CURRENT_USER).size(), 1000u);
    EXPECT_EQ(RegReadInteger(kSet, "fontsize", HKEY_CURRENT_USER), 8);
}

// The default hive's folders are made as needed, each private to its owner.
TEST_F(RegStore, NewHiveIsPrivateToItsOwner) {
    // Saved so the variable can be restored at the end of the test.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    // new and deeper do not exist yet; with TOLVANE_REGISTRY unset, XDG_DATA_HOME chooses the
    // path.
    setenv("XDG_DATA_HOME", (dir / "new" / "deeper").c_str(), 1);
    unsetenv("TOLVANE_REGISTRY");
    RegReopen();
    // The path the store is expected to pick under the new XDG_DATA_HOME.
    hive = dir / "new" / "deeper" / "tolvane" / "registry.sqlite3";
    RegWriteString(kSet, "x", "1", HKEY_CURRENT_USER);
    EXPECT_EQ(Mode(dir / "new"), 0700);
    EXPECT_EQ(Mode(dir / "new" / "deeper"), 0700);
    EXPECT_EQ(Mode(dir / "new" / "deeper" / "tolvane"), 0700);
    EXPECT_EQ(Mode(hive), 0600);
    // SQLite's WAL and shared-memory files beside the hive need the same 0600.
    EXPECT_EQ(Mode(hive.string() + "-wal"), 0600);
    EXPECT_EQ(Mode(hive.string() + "-shm"), 0600);
    EXPECT_EQ(RegHivePath(), hive.string());
    // Restores XDG_DATA_HOME, or unsets it if it was unset before.
    xdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// A hive named by TOLVANE_REGISTRY is used where it is named: a folder missing above it is an
// error that names that folder, and nothing is made (a typo must not become a new hive).
TEST_F(RegStore, NamedHiveInAMissingFolderIsRefused) {
    struct Case {
        const char* what;
        fs::path file;
        fs::path folder; // the one the message names
    };
    const Case cases[] = {
        {"a missing folder", dir / "missing" / "registry.sqlite3", dir / "missing"},
        {"missing folders", dir / "gone" / "deeper" / "registry.sqlite3", dir / "gone" / "deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is pointed at c.file, whose folder the case leaves missing.
        UseHive(c.file);
        std::string why;
        // Opening fails and the reason names the innermost missing folder.
        EXPECT_FALSE(RegOpenHive(&why));
        EXPECT_NE(why.find("its folder " + c.folder.string() + " does not exist"),
                  std::string::npos)
            << why;
        EXPECT_THROW(RegWriteString(kSet, "x", "1", HKEY_CURRENT_USER), RegistryError);

        // A separate process must refuse in the same way, with status 1 and nothing on stdout.
        const test::ToolRun run =
            test::RunTool({"add", "HKCU\\" + kSet, "/v", "x", "/d", "1", "/f"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("its folder " + c.folder.string() + " does not exist"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        // Nothing was made: neither the folder above the file nor the top of the missing chain.
        EXPECT_FALSE(fs::exists(c.file.parent_path()));
        EXPECT_FALSE(fs::exists(dir / "gone"));
    }
}

// A hive that exists with looser bits (an older build, a restored backup) is made private when
// the program opens it; its own choice of fewer bits stays.
TEST_F(RegStore, ExistingHiveIsMadePrivate) {
    struct Case {
        const char* what;
        int before;
        int after;
    };
    const Case cases[] = {
        {"readable by everyone", 0644, 0600},
        {"writable by the group", 0660, 0600},
        {"everything for everyone", 0777, 0600},
        {"already private", 0600, 0600},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / ("loose" + std::to_string(++n)) / "registry.sqlite3";
        fs::create_directory(file.parent_path());
        UseHive(file);
        // The first write creates the files to loosen; reopening closes them before their bits
        // change.
        RegWriteString(kSet, "x", "1", HKEY_CURRENT_USER);
        RegReopen();
        // The -wal and -shm files may be gone after closing, hence the exists checks.
        for (const char* suffix : {"", "-wal", "-shm"})
            if (fs::exists(file.string() + suffix))
                fs::permissions(file.string() + suffix, static_cast<fs::perms>(c.before));
        // This open is the one expected to bring the bits back to 0600.
        RegReopen();
        EXPECT_EQ(RegReadString(kSet, "x", HKEY_CURRENT_USER), "1");
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(file.string() + suffix)) {
                EXPECT_EQ(Mode(file.string() + suffix), c.after) << suffix;
            }
        }
    }
}

TEST(RegHivePath, EnvironmentChoosesTheHive) {
    struct Case {
        const char* registry;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/tmp/h.sqlite3", "/x", "/home/u", "/tmp/h.sqlite3"},
        {nullptr, "/x/data", "/home/u", "/x/data/tolvane/registry.sqlite3"},
        {"", "/x/data", "/home/u", "/x/data/tolvane/registry.sqlite3"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/tolvane/registry.sqlite3"},
        {nullptr, "relative", "/home/u", "/home/u/.local/share/tolvane/registry.sqlite3"},
    };
    // A null value unsets the variable instead of setting it to an empty string.
    auto set = [](const char* name, const char* value) {
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = xdg ? xdg : "";
    // TOLVANE_REGISTRY wins when set and non-empty; otherwise an absolute XDG_DATA_HOME is used;
    // otherwise HOME/.local/share. An empty TOLVANE_REGISTRY and a relative XDG_DATA_HOME are both
    // passed over.
    for (const Case& c : cases) {
        set("TOLVANE_REGISTRY", c.registry);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(RegHivePath(), c.expected);
    }
    // Restores HOME and XDG_DATA_HOME, unsetting those that were unset.
    unsetenv("TOLVANE_REGISTRY");
    set("HOME", savedHome.empty() ? nullptr : savedHome.c_str());
    set("XDG_DATA_HOME", xdg ? savedXdg.c_str() : nullptr);
}

// A hive made before values carried a write count keeps its values and gains the count when
// first opened; a writer that knows nothing of the count (an older build, plain SQL) still
// moves it.
TEST_F(RegStore, AHiveOfTheFirstFormatIsReadAndGainsWriteCounts) {
    // Builds a hive by hand in the first layout, with user_version 1 and no wcount column, before
    // the store opens it.
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(hive.c_str(), &old), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(old, R"sql(
        PRAGMA journal_mode = WAL;
        CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES keys(id),
            name TEXT NOT NULL, lpath TEXT NOT NULL UNIQUE);
        CREATE INDEX keys_parent ON keys(parent);
        CREATE TABLE vals(id INTEGER PRIMARY KEY, key_id INTEGER NOT NULL REFERENCES keys(id),
            lname TEXT NOT NULL, name TEXT NOT NULL,
            type INTEGER NOT NULL CHECK(type IN (1, 2, 4)), data BLOB, UNIQUE(key_id, lname));
        INSERT INTO keys VALUES(1, NULL, '', ''), (2, 1, 'Old', 'old');
        INSERT INTO vals(key_id, lname, name, type, data) VALUES(2, 'movekey', 'MoveKey', 1,
            CAST('0[idle]' AS BLOB));
        PRAGMA user_version = 1;)sql",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The first read opens the old hive and must still find MoveKey.
    EXPECT_EQ(RegReadString("Old", "MoveKey", HKEY_CURRENT_USER), "0[idle]");
    RegWriteString("Old", "New", "x", HKEY_CURRENT_USER);

    // Reads wcount through the raw connection; -1 when there is no row.
    auto count = [&old] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(old, "SELECT wcount FROM vals WHERE lname = 'movekey'", -1, &s, nullptr);
        const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    const int64_t before = count();
    // The store's open added wcount, so the first reading is not -1.
    ASSERT_GE(before, 0);
    // A plain SQL update that leaves the data the same must still raise the count by one.
    ASSERT_EQ(sqlite3_exec(old,
                           "UPDATE vals SET data = CAST('0[idle]' AS BLOB) WHERE lname = "
                           "'movekey'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(count(), before + 1) << "the same text written again";
    RegWriteString("Old", "MoveKey", "0[idle]", HKEY_CURRENT_USER);
    // The store's own write of the same text adds one more.
    EXPECT_EQ(count(), before + 2);
    // Closed before the last reads so only the store's connection remains.
    sqlite3_close(old);
    EXPECT_EQ(RegReadString("Old", "MoveKey", HKEY_CURRENT_USER), "0[idle]");
    EXPECT_EQ(RegReadString("Old", "New", HKEY_CURRENT_USER), "x");
}

TEST_F(RegStore, HiveThatCannotBeOpenedGivesFallbacksAndFailingWrites) {
    const std::string notSqlite = "key file, not a database\n" + std::string(4000, 'x');
    std::ofstream(dir / "plain.txt") << notSqlite;
    fs::create_directory(dir / "folder");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "other.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE notes(t TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    const fs::path hives[] = {
        dir / "other.db",                       // another program's database
        dir / "plain.txt",                      // not an SQLite file
        dir / "plain.txt" / "registry.sqlite3", // its folder cannot be created
        dir / "folder",                         // a folder
    };
    for (const fs::path& h : hives) {
        SCOPED_TRACE(h.string());
        UseHive(h);
        // Every read falls back without throwing: 99999 as text and as a number, no key and no
        // values.
        EXPECT_EQ(RegReadString(kSet, "MoveKey", HKEY_CURRENT_USER), "99999");
        EXPECT_EQ(RegReadInteger(kSet, "MoveKey", HKEY_CURRENT_USER), 99999);
        EXPECT_FALSE(RegKeyExists(kSet, HKEY_CURRENT_USER));
        EXPECT_TRUE(RegListValues(kSet, HKEY_CURRENT_USER).empty());
        std::string why;
        // The reason names the path that could not be used.
        EXPECT_FALSE(RegOpenHive(&why));
        EXPECT_NE(why.find(h.string()), std::string::npos) << why;
        try {
            RegBatch batch; // must not throw; the write inside does
            RegWriteString(kSet, "MoveKey", "1[x]", HKEY_CURRENT_USER);
            ADD_FAILURE() << "write did not throw";
        } catch (const RegistryError& e) {
            std::string what = e.what();
            // The exception text names the value in quotes and the hive path.
            EXPECT_NE(what.find("\"MoveKey\""), std::string::npos) << what;
            EXPECT_NE(what.find(h.string()), std::string::npos) << what;
        }
        // Every kind of write, including both deletes, throws.
        EXPECT_THROW(RegWriteInteger(kSet, "x", 1, HKEY_CURRENT_USER), RegistryError);
        EXPECT_THROW(RegDeleteKey(kSet, HKEY_CURRENT_USER), RegistryError);
        EXPECT_THROW(RegDeleteValue(kSet, "x", HKEY_CURRENT_USER), RegistryError);
    }
    // The foreign files are left as they were.
    std::ifstream in(dir / "plain.txt");
    // The text file is byte for byte as written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notSqlite);
    ASSERT_EQ(sqlite3_open((dir / "other.db").c_str(), &other), SQLITE_OK);
    // No keys table was made in the other program's database.
    EXPECT_EQ(sqlite3_exec(other, "SELECT * FROM keys", nullptr, nullptr, nullptr), SQLITE_ERROR);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    // Its journal mode is still delete, so it was not switched to WAL.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "delete");
    sqlite3_finalize(mode);
    sqlite3_close(other);

    // A hive that becomes usable is used from the next call on.
    std::ofstream(dir / "blocker") << "x";
    // blocker is a plain file, so the folder for this hive cannot be made.
    UseHive(dir / "blocker" / "registry.sqlite3");
    EXPECT_THROW(RegWriteString(kSet, "MoveKey", "1[x]", HKEY_CURRENT_USER), RegistryError);
    fs::remove(dir / "blocker");
    // Replaced by a folder, the hive opens on the next write with no RegReopen.
    fs::create_directory(dir / "blocker");
    RegWriteString(kSet, "MoveKey", "1[x]", HKEY_CURRENT_USER);
    EXPECT_EQ(RegReadString(kSet, "movekey", HKEY_CURRENT_USER), "1[x]");
}
