// The work directory is wiped at every start; the wipe must never reach the user's folders:
// only a directory the program made is removed.
#include "core/WorkDir.h"

#include "core/KeyFileReader.h"
#include "core/KeyRecordParser.h"
#include "core/RestartScript.h"
#include "core/TextPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class Place : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-wd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        for (const char* d : {"home", "start/here", "prog", "work"})
            fs::create_directories(root / d);
        fs::create_directory_symlink(root / "start", root / "up");
        folders = {root / "home", root / "start" / "here", root / "prog"};
        Touch(root / "prog" / "Keys");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Touch(const fs::path& file, const std::string& text = "x") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
    ProtectedFolders folders;
};

TEST_F(Place, RemovalRefusedForOddNamesAndProtectedFolders) {
    struct Case {
        const char* name; // key-set name
        std::string dir;  // below root unless absolute
        bool refused;
    };
    const Case cases[] = {
        {"Keys", "work/Keys", false},
        {"My Keys", "work/My Keys", false},
        {"Keys", "home/Keys", false}, // inside the home folder
        {"Keys", "up/Keys", false},   // through a link, still below the start folder
        {"", "work/", true},          // no name: the wipe would take line 8 itself
        {"a/b", "work/a/b", true},
        {"a\\b", "work/a\\b", true},
        {"..", "work/..", true},
        {".", "work/.", true},
        {"Keys", "/", true},
        {"home", "home", true}, // the home folder
        {"home", "home/", true},
        {"x", "home/x/..", true},     // names the home folder after all
        {"start", "start", true},     // above the start folder
        {"here", "start/here", true}, // the start folder
        {"here", "up/here", true},    // the start folder through a link
        {"prog", "prog", true},       // the program's folder
        {"tmp", "", true},
        {"Keys", "prog/Keys",
         true}, // the program itself, not a directory            // the folder above all of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.dir);
        const fs::path dir = c.dir.starts_with("/") ? fs::path(c.dir) : root / c.dir;
        std::optional<std::string> refusal = WorkDirRemovalRefusal(c.name, dir, folders);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_TRUE(refusal->starts_with("error, ")) << *refusal;
        }
    }
}

TEST_F(Place, RelativeWorkDirectoryIsTakenFromTheStartFolder) {
    // "." is the test's own start folder: protected however it is written.
    ProtectedFolders here{{}, fs::current_path(), {}};
    EXPECT_TRUE(WorkDirRemovalRefusal("Keys", ".", here).has_value());
    EXPECT_FALSE(WorkDirRemovalRefusal("Keys", "Keys", here).has_value());
}

TEST_F(Place, RecreateEmptiesTheDirectoryAndFollowsNoLink) {
    const fs::path work = root / "work" / "Keys";
    Touch(work / "stale.ahk");
    Touch(work / "old" / "deeper.ahk");
    Touch(root / "outside" / "keep.txt");
    fs::create_directory_symlink(root / "outside", work / "link");

    std::string why;
    EXPECT_TRUE(RecreateWorkDir(work, &why).IsOpen()) << why;
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(Names(work), std::vector<std::string>{WorkDirMarkerName});
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(Place, WorkDirectoryThatIsALinkIsRemovedAsALink) {
    const fs::path work = root / "work" / "Keys";
    Touch(root / "elsewhere" / "keep.txt");
    fs::create_directory_symlink(root / "elsewhere", work);

    std::string why;
    EXPECT_TRUE(RecreateWorkDir(work, &why).IsOpen()) << why;
    EXPECT_FALSE(fs::is_symlink(work));
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(Names(work), std::vector<std::string>{WorkDirMarkerName});
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "keep.txt"));
}

// The start's wipe in a throw-away home folder: a key set unpacked into ~/Downloads/set and
// started there. Each row is refused with nothing deleted, or wiped and made anew with the
// marker.
TEST_F(Place, OnlyAWorkDirectoryTheProgramMadeIsWiped) {
    const fs::path home = root / "home";
    const fs::path set = home / "Downloads" / "set";
    fs::create_directories(set);
    const ProtectedFolders user{home, set, set};
    struct Case {
        const char* what;
        std::string line8; // key-file line 8; a leading "@" stands for the home folder
        std::string name;  // key-set name
        std::vector<const char*> before; // files below home made first ("dir/" makes a folder)
        bool refused;
        std::string workDir;           // below home: the folder wiped and made, when not refused
        std::vector<const char*> kept; // below home: still there afterwards
        std::set<std::string> recordScripts = {}; // names the key file's records give scripts
    };
    const std::vector<Case> cases = {
        {"relative line climbing into the home folder",
         "..\\..",
         "Documents",
         {"Documents/cv.odt", "Documents/photos/cat.png"},
         true,
         "",
         {"Documents/cv.odt", "Documents/photos/cat.png"}},
        {"absolute line to the home folder, a dot-folder name",
         "@",
         ".ssh",
         {".ssh/id_ed25519", ".ssh/config"},
         true,
         "",
         {".ssh/id_ed25519", ".ssh/config"}},
        {"a folder differing only in letter case is left alone",
         "@\\work",
         "demo",
         {"work/DEMO/notes.txt"},
         false,
         "work/demo",
         {"work/DEMO/notes.txt"}},
        {"a name with a line break",
         "@\\work",
         "Keys\nrm",
         {"work/other.txt"},
         true,
         "",
         {"work/other.txt"}},
        {"a name with a tab", "@\\work", "Keys\t", {}, true, "", {}},
        {"a folder with the marker is the program's own",
         "@\\work",
         "Keys",
         {"work/Keys/.tolvane-workdir", "work/Keys/stale.txt", "work/Keys/old/deeper.txt"},
         false,
         "work/Keys",
         {}},
        {"an old-style folder of generated files only",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/key12.ahk", "work/Keys/Keys.ahk",
          "work/Keys/restart.ahk"},
         false,
         "work/Keys",
         {}},
        {"an old-style folder with a key's own script type",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/key12.bat", "work/Keys/Keys.cmd"},
         false,
         "work/Keys",
         {},
         {"key1.ahk", "key12.bat", "Keys.cmd"}},
        {"files that only look generated",
         "@\\work",
         "Photos",
         {"work/Photos/Photos.jpg", "work/Photos/key12.png", "work/Photos/key3.docx"},
         true,
         "",
         {"work/Photos/Photos.jpg", "work/Photos/key12.png", "work/Photos/key3.docx"}},
        {"a script type no record of the key set has",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/key12.bat"},
         true,
         "",
         {"work/Keys/key1.ahk", "work/Keys/key12.bat"},
         {"key1.ahk", "key12.ahk"}},
        {"an empty folder holds nothing foreign",
         "@\\work",
         "Keys",
         {"work/Keys/"},
         false,
         "work/Keys",
         {}},
        {"a folder with one foreign file",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/thesis.odt"},
         true,
         "",
         {"work/Keys/key1.ahk", "work/Keys/thesis.odt"}},
        {"generated names in a subfolder",
         "@\\work",
         "Keys",
         {"work/Keys/sub/key1.ahk"},
         true,
         "",
         {"work/Keys/sub/key1.ahk"}},
        {"a generated name of another case",
         "@\\work",
         "Keys",
         {"work/Keys/KEY1.AHK"},
         true,
         "",
         {"work/Keys/KEY1.AHK"}},
        {"a new folder is made", "@\\work\\new", "Keys", {}, false, "work/new/Keys", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "work");
        for (const char* file : c.before) {
            if (std::string(file).ends_with("/"))
                fs::create_directories(home / file);
            else
                Touch(home / file, "mine");
        }
        const std::string line8 =
            c.line8.starts_with("@") ? home.string() + c.line8.substr(1) : c.line8;
        const WorkDirRemake r =
            RemakeOwnWorkDir(line8, c.name, set, user, [&c] { return c.recordScripts; });
        EXPECT_EQ(r.error.has_value(), c.refused);
        if (r.error) {
            EXPECT_TRUE(r.error->starts_with("error, the work directory \"")) << *r.error;
            if (c.name.find_first_of("\n\t") == std::string::npos) {
                EXPECT_NE(r.error->find(c.name), std::string::npos) << *r.error;
            }
        } else {
            EXPECT_TRUE(r.dir.IsOpen());
            EXPECT_EQ(r.path.lexically_normal(), (home / c.workDir).lexically_normal());
            EXPECT_EQ(Names(home / c.workDir), std::vector<std::string>{WorkDirMarkerName});
        }
        for (const char* file : c.kept)
            EXPECT_TRUE(fs::is_regular_file(home / file)) << file;
        for (const char* file : c.before) {
            if (c.refused) {
                EXPECT_TRUE(fs::exists(home / file)) << file;
            }
        }
    }
}

// Folders of the system are only asked about, never handed to the wipe (a failure here must
// not cost the machine its /usr).
TEST_F(Place, SystemFoldersAreRefused) {
    struct Case {
        const char* what;
        std::string text; // line 8 + "\\" + key-set name
        const char* name;
    };
    const Case cases[] = {
        {"empty line 8 names a folder at the top", "\\usr", "usr"},
        {"empty line 8, another one", "\\etc", "etc"},
        {"line 8 is \"/\"", "/\\bin", "bin"},
        {"line 8 is \"\\\"", "\\\\lib", "lib"},
        {"the top folder itself", "\\..", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPathResult dir = ExactTextPath(c.text, root);
        if (!dir.ok()) {
            EXPECT_TRUE(dir.error.starts_with("error, ")) << dir.error;
            continue;
        }
        std::optional<std::string> refusal = WorkDirRemovalRefusal(c.name, dir.path, folders);
        ASSERT_TRUE(refusal.has_value()) << dir.path;
        EXPECT_NE(refusal->find(dir.path.string()), std::string::npos) << *refusal;
    }
}

// Another user on the same machine: what they make in a folder everyone may write into.
constexpr uid_t OtherUser = 65534;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// The program writes only into a work directory this start made for its user. In a folder
// everyone may write into (as /tmp is), another user's folder of the key set's name is never
// wiped nor used, whatever it holds; the user's own folder is made anew, closed to others; a
// link in its place is refused. Nothing outside the work directory changes.
TEST_F(Place, OnlyADirectoryThisStartMadeForItsUserIsUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs the superuser";
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path work = shared / "Keys";
    const fs::path victim = root / "home" / "victim.txt";
    const auto give = [](const fs::path& p) {
        ASSERT_EQ(::lchown(p.c_str(), OtherUser, OtherUser), 0);
    };
    const auto theirFolder = [&] {
        fs::create_directory(work);
        fs::permissions(work, fs::perms::all);
        give(work);
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* refusal;            // the reason after "is not used: ", or "" when used
        std::vector<std::string> after; // the names in the work directory's place afterwards
    };
    const std::vector<Case> cases = {
        {"another user's empty folder", theirFolder, "it belongs to another user (uid 65534)", {}},
        {"another user's folder holding the marker",
         [&] {
             theirFolder();
             Touch(work / WorkDirMarkerName, "theirs");
             give(work / WorkDirMarkerName);
         },
         "it belongs to another user (uid 65534)",
         {WorkDirMarkerName}},
        {"another user's folder holding a link named like a script",
         [&] {
             theirFolder();
             fs::create_symlink(victim, work / "key1.ahk");
             give(work / "key1.ahk");
         },
         "it belongs to another user (uid 65534)",
         {"key1.ahk"}},
        {"the user's own folder that everyone may write into",
         [&] {
             Touch(work / WorkDirMarkerName);
             Touch(work / "restart.ahk", "planted");
             fs::permissions(work, fs::perms::all);
         },
         "",
         {WorkDirMarkerName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work);
        Touch(victim, "the user's own file");
        c.before();
        WorkDirRemake r =
            RemakeOwnWorkDir(shared.string(), "Keys", root / "start" / "here", folders);
        if (*c.refusal) {
            ASSERT_TRUE(r.error.has_value());
            EXPECT_EQ(*r.error, "error, the work directory \"" + work.string() +
                                    "\" is not used: " + c.refusal);
            EXPECT_FALSE(r.dir.IsOpen());
            EXPECT_EQ(StatOf(work).st_uid, OtherUser);
        } else {
            ASSERT_FALSE(r.error.has_value()) << *r.error;
            ASSERT_TRUE(r.dir.IsOpen());
            const struct stat st = StatOf(work);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
            WriteRestartScript(r.dir, "Keys");
            EXPECT_EQ(Bytes(work / "restart.ahk"), RestartScriptText("Keys"));
        }
        std::vector<std::string> expected = c.after;
        if (!*c.refusal)
            expected.push_back("restart.ahk");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(work), expected);
        EXPECT_EQ(Bytes(victim), "the user's own file");
        EXPECT_EQ(Names(shared), std::vector<std::string>{"Keys"});
    }
}

// A symbolic link in the work directory's place is refused before anything is removed; the
// folder it names keeps its files.
TEST_F(Place, LinkInTheWorkDirectorysPlaceIsRefused) {
    const fs::path elsewhere = root / "elsewhere";
    Touch(elsewhere / WorkDirMarkerName);
    Touch(elsewhere / "keep.txt", "mine");
    fs::create_directory_symlink(elsewhere, root / "work" / "Keys");
    WorkDirRemake r =
        RemakeOwnWorkDir((root / "work").string(), "Keys", root / "start" / "here", folders);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, "error, the work directory \"" + (root / "work" / "Keys").string() +
                            "\" is not removed: it is a symbolic link, not a folder this program "
                            "made");
    EXPECT_FALSE(r.dir.IsOpen());
    EXPECT_TRUE(fs::is_symlink(root / "work" / "Keys"));
    EXPECT_EQ(Names(elsewhere), (std::vector<std::string>{WorkDirMarkerName, "keep.txt"}));
}

// A work directory made under a umask that lets the group or everyone write is closed to them
// before anything is written into it.
TEST_F(Place, MadeWorkDirectoryIsClosedToOthersWhateverTheUmask) {
    const mode_t before = ::umask(0);
    std::string why;
    WorkDirHandle dir = RecreateWorkDir(root / "work" / "Keys", &why);
    ::umask(before);
    ASSERT_TRUE(dir.IsOpen()) << why;
    const struct stat st = StatOf(root / "work" / "Keys");
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
    EXPECT_EQ(st.st_mode & S_IRWXU, static_cast<mode_t>(S_IRWXU));
}

// The scripts and restart.ahk are created new in the directory start-up made: a link or a file
// someone put in a script's place after the wipe is refused, and what it names is left alone.
TEST_F(Place, ScriptsAreCreatedNewNeverThroughALink) {
    const fs::path work = root / "work" / "Keys";
    const fs::path victim = root / "home" / "victim.txt";
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> plant; // in the script's place, after the wipe
        bool written;
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) {}, true},
        {"a link to the user's file",
         [&](const fs::path& file) { fs::create_symlink(victim, file); }, false},
        {"a link to a file not there yet",
         [&](const fs::path& file) { fs::create_symlink(root / "home" / "new.txt", file); }, false},
        {"a file already there", [](const fs::path& file) { Touch(file, "planted"); }, false},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, false},
    };
    struct Writer {
        const char* name;
        std::function<void(const WorkDirHandle&)> write;
        std::string text; // what the file holds when written
    };
    const std::vector<Writer> writers = {
        {"key1.ahk", [](const WorkDirHandle& d) { WriteScriptFile(d, "key1.ahk", ".ahk", {"a"}); },
         "a\r\n"},
        {"key2.sh", [](const WorkDirHandle& d) { WriteScriptFile(d, "key2.sh", ".sh", {"b"}); },
         "b\n"},
        {"restart.ahk", [](const WorkDirHandle& d) { WriteRestartScript(d, "Keys"); },
         RestartScriptText("Keys")},
    };
    for (const Case& c : cases) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.name);
            Touch(victim, "the user's own file");
            fs::remove(root / "home" / "new.txt");
            std::string why;
            WorkDirHandle dir = RecreateWorkDir(work, &why);
            ASSERT_TRUE(dir.IsOpen()) << why;
            c.plant(work / w.name);
            if (c.written) {
                w.write(dir);
                EXPECT_EQ(Bytes(work / w.name), w.text);
            } else {
                try {
                    w.write(dir);
                    ADD_FAILURE() << "written";
                } catch (const KeyFileError& e) {
                    EXPECT_STREQ(e.what(), MsgRecordsFailed);
                    EXPECT_NE(e.Detail().find((work / w.name).string()), std::string::npos)
                        << e.Detail();
                }
            }
            EXPECT_EQ(Bytes(victim), "the user's own file");
            EXPECT_FALSE(fs::exists(root / "home" / "new.txt"));
            EXPECT_EQ(Names(root / "home"), std::vector<std::string>{"victim.txt"});
        }
    }
}

// The scripts go into the directory start-up made and holds open: a folder someone puts in its
// place after it was made receives nothing.
TEST_F(Place, FolderPutInTheWorkDirectorysPlaceReceivesNothing) {
    const fs::path work = root / "work" / "Keys";
    std::string why;
    WorkDirHandle dir = RecreateWorkDir(work, &why);
    ASSERT_TRUE(dir.IsOpen()) << why;
    fs::rename(work, root / "work" / "moved");
    fs::create_directory(work);
    WriteRestartScript(dir, "Keys");
    EXPECT_TRUE(Names(work).empty());
    EXPECT_EQ(Names(root / "work" / "moved"),
              (std::vector<std::string>{WorkDirMarkerName, "restart.ahk"}));
}

// An empty or blank work-directory line would put the work directory at the top of the file
// system: it is refused, naming the line, and nothing is made anywhere.
TEST_F(Place, EmptyWorkDirectoryLineIsRefusedAndMakesNothing) {
    // A name no folder at the top of the file system has, should the refusal fail.
    const std::string name = "tolvane-test-" + root.filename().string();
    struct Case {
        const char* what;
        std::string line;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"an empty line", "", true},
        {"a blank", " ", true},
        {"blanks and tabs", " \t  ", true},
        {"a carriage return", "\r", true},
        {"a folder", (root / "work").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDirRemake r = RemakeOwnWorkDir(c.line, name, root / "start" / "here", folders);
        EXPECT_EQ(r.error.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(*r.error, "error, line 9 of the key file is empty: it must name the folder "
                                "that holds the work directory");
            EXPECT_FALSE(r.dir.IsOpen());
        }
        EXPECT_FALSE(fs::exists(fs::path("/") / name));
        EXPECT_FALSE(fs::exists(root / "start" / "here" / name));
        EXPECT_EQ(fs::exists(root / "work" / name), !c.refused);
        std::error_code ec;
        fs::remove_all(fs::path("/") / name, ec);
    }
}

TEST(GeneratedWorkFile, OnlyTheProgramsOwnNames) {
    struct Case {
        const char* what;
        const char* file;
        bool generated;
    };
    // Key 7 of this key set has a script type of its own.
    const std::set<std::string> recordScripts{"key7.bat", "My Keys.ahk"};
    const Case cases[] = {
        {"a key script", "key1.ahk", true},
        {"a high key number", "key2000.ahk", true},
        {"the start script", "My Keys.ahk", true},
        {"restart.ahk", "restart.ahk", true},
        {"a record's own script type", "key7.bat", true},
        {"that type for another key", "key8.bat", false},
        {"a picture named like a key script", "key12.png", false},
        {"a document named like a key script", "key3.docx", false},
        {"a picture named like the start script", "My Keys.jpg", false},
        {"an extension of four characters", "key3.abcd", false},
        {"no number", "key.ahk", false},
        {"a leading zero", "key01.ahk", false},
        {"letters after the number", "key1x.ahk", false},
        {"another case", "KEY1.ahk", false},
        {"another case of the extension", "key1.AHK", false},
        {"no extension", "key1", false},
        {"another set's start script", "Other.ahk", false},
        {"the user's file", "notes.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsGeneratedWorkFile(c.file, "My Keys", recordScripts), c.generated);
    }
}

// The names the program gives the scripts of a key file's records: "key<N>" or the key set's
// name, with each record's own extension; none for records that do not parse.
TEST(GeneratedWorkFile, ScriptNamesComeFromTheRecords) {
    std::vector<std::string> lines(15, "");
    const auto record = [&lines](const std::string& picture, const std::string& type) {
        for (const std::string& line :
             {picture, std::string(), std::string(), std::string("0,0,0"), type, std::string()})
            lines.push_back(line);
    };
    record("1 pictures\\a.png", ".ahk");
    record("1 pictures\\b.png", ".bat script");
    record(EndRecordPicture, ".cmd");
    EXPECT_EQ(ScriptNamesOfRecords(lines, "Set"),
              (std::set<std::string>{"key1.ahk", "key2.bat", "Set.cmd"}));
    lines.pop_back(); // the end record's script line: the file ends inside it
    lines.pop_back();
    EXPECT_TRUE(ScriptNamesOfRecords(lines, "Set").empty());
}

TEST_F(Place, MissingParentsAreMade) {
    const fs::path work = root / "new" / "deeper" / "Keys";
    std::string why;
    EXPECT_TRUE(RecreateWorkDir(work, &why).IsOpen()) << why;
    EXPECT_TRUE(fs::is_directory(work));
}

} // namespace
} // namespace tolvane
