// The folders on the way to the work directory: each must be the user's or root's, and one that
// everyone may write into must be sticky. Another user's folder needs the superuser to make.
#include "core/TrustedFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Another user of the machine.
constexpr uid_t OtherUser = 65534;

// Each test gets its own folder under the temp directory, and every case of a test builds inside
// it. Names must therefore differ across the cases of one Check (home, home2).
class TrustedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-trust-XXXXXX").string();
        // mkdtemp creates the folder and rewrites the X's in the buffer itself, which is why the
        // string's data is passed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Canonical, because refusals are compared as text with root joined to a folder name.
        root = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root); }

    // `dir` below root, made with `mode` whatever the umask.
    fs::path Folder(const std::string& dir, mode_t mode = 0755) const {
        const fs::path p = root / dir;
        fs::create_directories(p);
        // Only the last folder gets `mode`; parents made along the way keep whatever the umask
        // gives. The chmod sets bits such as sticky or 0777 that the umask would strip.
        EXPECT_EQ(::chmod(p.c_str(), mode), 0) << p;
        return p;
    }
    // lchown changes the entry itself, not what a link names; it needs the superuser.
    void GiveAway(const fs::path& p) const { ASSERT_EQ(::lchown(p.c_str(), OtherUser, 0), 0); }

    struct Case {
        const char* what;
        std::function<fs::path()> make; // the folder that is to hold the work directory
        std::string refusedFolder;      // below root: the folder the refusal names; "": trusted
        const char* why = "";           // part of the refusal
    };
    // make() runs inside the loop, so each case's folders exist only from its own turn on.
    void Check(const std::vector<Case>& cases) const {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::optional<std::string> refusal = UntrustedFolder(c.make());
            if (c.refusedFolder.empty()) {
                EXPECT_EQ(refusal, std::nullopt);
                continue;
            }
            ASSERT_TRUE(refusal.has_value());
            // The refusal must quote the full path of the offending folder in double quotes.
            EXPECT_NE(refusal->find("the folder \"" + (root / c.refusedFolder).string() + "\""),
                      std::string::npos)
                << *refusal;
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
        }
    }

    fs::path root;
};

// Group write (0775) and a sticky folder open to all (01777) pass; 0777 without the sticky bit is
// refused, even when it is only an ancestor.
TEST_F(TrustedFolders, EveryoneMayWriteOnlyIntoASticky) {
    Check({
        {"the user's own folders", [&] { return Folder("a/b"); }, ""},
        {"folders not made yet", [&] { return Folder("a") / "new" / "deeper"; }, ""},
        {"folders of root's", [] { return fs::path("/usr/share"); }, ""},
        {"a folder of the user's the group may write into", [&] { return Folder("group", 0775); },
         ""},
        {"a sticky folder everyone may write into, as /tmp",
         [&] { return Folder("shared", 01777) / "mine"; }, ""},
        {"the folder itself open to everyone", [&] { return Folder("open", 0777); }, "open",
         "may be written by everyone and is not sticky"},
        {"a folder above it open to everyone",
         [&] {
             // `mine` is made 0755 after its parent; the refusal must still name `above`.
             Folder("above", 0777);
             return Folder("above/mine");
         },
         "above", "may be written by everyone"},
        {"not made yet below a folder open to everyone",
         [&] { return Folder("wide", 0777) / "new"; }, "wide", "is not sticky"},
        {"a link in the user's folder to a folder below one open to everyone",
         [&] {
             Folder("loose", 0777);
             // The refusal names `loose`, so the link is followed and the ancestors of its target
             // are checked.
             fs::create_directory_symlink(Folder("loose/inner"), Folder("home") / "link");
             return root / "home" / "link";
         },
         "loose", "is not sticky"},
        {"a link to a folder of the user's",
         [&] {
             fs::create_directory_symlink(Folder("real"), Folder("home2") / "link");
             return root / "home2" / "link";
         },
         ""},
        {"a relative link climbing up",
         [&] {
             Folder("up/deep");
             // "../.." is taken from up/deep and leads back to root, so root/up/deep/back/up is
             // root/up: trusted.
             fs::create_directory_symlink("../..", root / "up" / "deep" / "back");
             return root / "up" / "deep" / "back" / "up";
         },
         ""},
    });
}

TEST_F(TrustedFolders, AnotherUsersFolderOnTheWayIsRefused) {
    // lchown to another user fails without root, so these cases are skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs the superuser";
    Check({
        {"the folder itself another user's",
         [&] {
             const fs::path p = Folder("theirs");
             GiveAway(p);
             return p;
         },
         "theirs", "(uid 65534)"},
        {"a folder above it another user's",
         [&] {
             GiveAway(Folder("their"));
             return Folder("their/mine");
         },
         "their", "who could put a folder of their own in its place"},
        {"a link of the user's into another user's folder",
         [&] {
             GiveAway(Folder("other"));
             fs::create_directory_symlink(Folder("other/inside"), Folder("home") / "link");
             return root / "home" / "link";
         },
         "other", "(uid 65534)"},
        {"another user's sticky folder everyone may write into",
         [&] {
             // Ownership is checked even on a sticky folder open to all, so the uid still causes
             // the refusal.
             const fs::path p = Folder("sticky", 01777);
             GiveAway(p);
             return p / "mine";
         },
         "sticky", "(uid 65534)"},
    });
}

} // namespace
} // namespace tolvane
