/*
 * Tests copying a user-chosen file into a key-set folder, and the name and spelling rules around
 * it. CheckKeySetFileName and ChosenFileName decide which names may be used. CopyIntoFolder does
 * the copy: it returns nullopt on success or a message, refuses non-regular, oversized, rejected
 * or foreign-linked sources, limits the copy's permissions, and leaves an existing file untouched
 * on failure. KeyFileSpelling and FileSystemText convert names between file-system bytes, Latin-1
 * key-file text and display text. The fixture gives each test its own temporary root, containing
 * "outside" for sources and "set/1 pictures" as the target folder.
 */
#include "core/KeySetCopy.h"

#include "core/TextPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

class KeySetCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep separate runs and separate tests out of each
        // other's folders. remove_all then clears anything an earlier aborted run left behind.
        root = fs::temp_directory_path() /
               ("keysetcopy-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "outside");
        fs::create_directories(root / "set" / "1 pictures");
    }
    void TearDown() override {
        // One test removes owner write permission from the pictures folder, and remove_all could
        // not delete its contents without that permission. Adding owner_all back first lets the
        // cleanup work.
        fs::permissions(root / "set" / "1 pictures", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    fs::path Write(const fs::path& p, const std::string& bytes) {
        // Written in binary mode so the bytes compared later are exactly these bytes. Returns the
        // path so a test can create a file and name it in one step.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path Pictures() const { return root / "set" / "1 pictures"; }
    fs::path root;
};

// A result with a value is a refusal message. Characters that would only be text, such as $( ),
// are allowed. A name is refused if it could leave the folder on either side (slash, backslash,
// dot names) or break a key-file line (control characters).
TEST(KeySetFileName, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool ok;
        const char* what;
    } cases[] = {
        {"star.png", true, "plain name"},
        {"a$(touch X).png", true, "shell syntax is only characters"},
        {"my picture.jpeg", true, "blank"},
        {"\xE9t\xE9.png", true, "Latin-1 letters"},
        {"", false, "empty"},
        {".", false, "this folder"},
        {"..", false, "the parent folder"},
        {"..\\..\\x.png", false, "backslashes climb on the key file's side"},
        {"a/b.png", false, "slash"},
        {"a\nb.png", false, "line break would split a key-file line"},
        {"a\tb.png", false, "tab"},
        {"a\x7F.png", false, "delete character"},
    };
    // No value means the name was accepted, which is what ok states.
    for (const auto& c : cases)
        EXPECT_EQ(!CheckKeySetFileName(c.name).has_value(), c.ok) << c.what;
}

// Only '/' separates the parts of the path, so backslashes stay inside the name and are left for
// CheckKeySetFileName to refuse. A trailing slash leaves an empty name.
TEST(KeySetFileName, NameIsAfterTheLastSlash) {
    EXPECT_EQ(ChosenFileName("/home/u/art/star.png"), "star.png");
    EXPECT_EQ(ChosenFileName("star.png"), "star.png");
    EXPECT_EQ(ChosenFileName("/home/u/..\\..\\x.png"), "..\\..\\x.png");
    EXPECT_EQ(ChosenFileName("/home/u/"), "");
}

TEST_F(KeySetCopyTest, CopiesLiterallyIntoTheFolder) {
    const fs::path source = Write(root / "outside" / "a$(touch X).png", "PNG1");
    ASSERT_EQ(CopyIntoFolder(source, Pictures(), "a$(touch X).png", KeySetFileKind::Picture),
              std::nullopt);
    EXPECT_EQ(Read(Pictures() / "a$(touch X).png"), "PNG1");
    // The name is never run through a shell, so no file X appears in the key set or in the working
    // directory.
    EXPECT_FALSE(fs::exists(root / "set" / "X"));
    EXPECT_FALSE(fs::exists("X"));
    // Replacing an existing copy, and no temporary file left behind.
    Write(source, "PNG2");
    ASSERT_EQ(CopyIntoFolder(source, Pictures(), "a$(touch X).png", KeySetFileKind::Picture),
              std::nullopt);
    EXPECT_EQ(Read(Pictures() / "a$(touch X).png"), "PNG2");
    // Exactly one entry after the replacement shows that no temporary file from the second copy
    // remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(Pictures()), fs::directory_iterator()), 1);
}

// Each failing case returns a message, and the existing b.png keeps its "OLD" content.
TEST_F(KeySetCopyTest, FailuresChangeNothing) {
    const fs::path source = Write(root / "outside" / "b.png", "NEW");
    Write(Pictures() / "b.png", "OLD");
    struct Case {
        fs::path source;
        std::string name;
        const char* what;
    } cases[] = {
        {root / "outside" / "missing.png", "missing.png", "missing source"},
        {root / "outside", "outside", "source is a folder"},
        {source, "..", "parent name"},
        {source, "..\\b.png", "backslash name"},
        {source, "", "empty name"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(CopyIntoFolder(c.source, Pictures(), c.name, KeySetFileKind::Picture),
                  std::nullopt)
            << c.what;
        EXPECT_EQ(Read(Pictures() / "b.png"), "OLD") << c.what;
    }
    // The superuser can write into a folder even without write permission, so this case is only
    // meaningful for other users.
    if (::geteuid() != 0) { // root writes anywhere
        fs::permissions(Pictures(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_NE(CopyIntoFolder(source, Pictures(), "b.png", KeySetFileKind::Picture),
                  std::nullopt)
            << "read-only";
        EXPECT_EQ(Read(Pictures() / "b.png"), "OLD") << "read-only";
    }
}

TEST_F(KeySetCopyTest, TheDestinationItselfIsNoError) {
    const fs::path inPlace = Write(Pictures() / "c.png", "SAME");
    // Copying a file onto itself succeeds and keeps its bytes.
    EXPECT_EQ(CopyIntoFolder(inPlace, Pictures(), "c.png", KeySetFileKind::Picture), std::nullopt);
    EXPECT_EQ(Read(inPlace), "SAME");
}

TEST_F(KeySetCopyTest, MakesAMissingFolder) {
    const fs::path source = Write(root / "outside" / "pop.wav", "RIFF");
    // The "2 sounds" folder does not exist yet, so CopyIntoFolder has to create it.
    ASSERT_EQ(CopyIntoFolder(source, root / "set" / "2 sounds", "pop.wav", KeySetFileKind::Sound),
              std::nullopt);
    EXPECT_EQ(Read(root / "set" / "2 sounds" / "pop.wav"), "RIFF");
}

TEST_F(KeySetCopyTest, OnlyARegularFileWithinItsLimitComesIn) {
    const fs::path good = Write(root / "outside" / "good.png", "PNG");
    const fs::path fifo = root / "outside" / "pipe.png";
    // Opening a pipe for reading would wait for a writer, so this case checks that it is refused
    // without being opened as a file to copy.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = root / "outside" / "link.png";
    fs::create_symlink(good, link);
    // Sparse: as large as its size says without taking the room.
    const fs::path huge = root / "outside" / "huge.wav";
    Write(huge, "");
    // The resize makes a sparse file one byte over the Sound limit without using disk space. The
    // refusal text names 64 MB.
    fs::resize_file(huge, KeySetFileLimit(KeySetFileKind::Sound) + 1);
    const fs::path atLimit = root / "outside" / "limit.wav";
    Write(atLimit, "");
    fs::resize_file(atLimit, KeySetFileLimit(KeySetFileKind::Sound));
    struct Case {
        fs::path source;
        KeySetFileKind kind;
        CopyCheck check;
        std::string refusal; // part of the message; empty: copied
        const char* what;
    } cases[] = {
        {good, KeySetFileKind::Picture, {}, "", "a regular file"},
        {link, KeySetFileKind::Picture, {}, "", "a link to one is followed"},
        {fifo,
         KeySetFileKind::Picture,
         {},
         "is not a regular file",
         "a pipe never blocks the copy"},
        {"/dev/zero", KeySetFileKind::Picture, {}, "is not a regular file", "a device"},
        {root / "outside", KeySetFileKind::Picture, {}, "is not a regular file", "a folder"},
        {huge, KeySetFileKind::Sound, {}, "larger than 64 MB", "one byte past the limit"},
        {atLimit, KeySetFileKind::Sound, {}, "", "exactly the limit"},
        {good, KeySetFileKind::Picture,
         [](const std::string& bytes) -> std::optional<std::string> {
             // The check receives the source bytes. Returning a message refuses the copy, and
             // nullopt accepts it.
             return bytes == "PNG" ? std::optional<std::string>("no picture") : std::nullopt;
         },
         "no picture", "the check sees the bytes and refuses"},
    };
    for (const auto& c : cases) {
        // The folder is remade for each case, so is_empty below shows that a refused case left
        // nothing behind.
        fs::remove_all(Pictures());
        fs::create_directories(Pictures());
        const std::optional<std::string> failed =
            CopyIntoFolder(c.source, Pictures(), "copy.png", c.kind, c.check);
        if (c.refusal.empty()) {
            EXPECT_EQ(failed, std::nullopt) << c.what;
            // file_size follows the link, so the link case is compared against good.png.
            EXPECT_EQ(fs::file_size(Pictures() / "copy.png"), fs::file_size(c.source)) << c.what;
        } else {
            ASSERT_TRUE(failed.has_value()) << c.what;
            EXPECT_NE(failed->find(c.refusal), std::string::npos) << c.what << ": " << *failed;
            EXPECT_TRUE(fs::is_empty(Pictures())) << c.what << ": nothing lands in the folder";
        }
    }
}

// A copy is never readable by more people than its source and never writable by anyone else,
// whatever the umask; a folder the copy makes is closed to other writers too.
TEST_F(KeySetCopyTest, ACopyIsNeverOpenToMorePeopleThanItsSource) {
    struct Case {
        const char* what;
        mode_t source;
        mode_t umask;
        mode_t copy;
    };
    // From these rows, the copy keeps the source's read bits, loses every write bit except the
    // owner's, and loses its execute bits (0775 becomes 0644). A wider umask does not narrow the
    // copy, as 0644 under 077 stays 0644.
    const Case cases[] = {
        {"a private file", 0600, 022, 0600},
        {"a private file, umask 000", 0600, 0, 0600},
        {"readable by the group", 0640, 022, 0640},
        {"read-only", 0444, 022, 0444},
        {"readable by everyone, umask 000", 0644, 0, 0644},
        {"writable by everyone, umask 000", 0666, 0, 0644},
        {"a program, umask 002", 0775, 002, 0644},
        {"readable by everyone, umask 077", 0644, 077, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = Write(root / "outside" / "pop.wav", "RIFF");
        ASSERT_EQ(::chmod(source.c_str(), c.source), 0);
        const fs::path folder = root / "set" / "2 sounds";
        fs::remove_all(folder);
        // The umask applies to the whole process, so it is set just for the call and restored
        // right after it.
        const mode_t before = ::umask(c.umask);
        const std::optional<std::string> failed =
            CopyIntoFolder(source, folder, "pop.wav", KeySetFileKind::Sound);
        ::umask(before);
        ASSERT_EQ(failed, std::nullopt);
        struct stat st {};
        ASSERT_EQ(::stat((folder / "pop.wav").c_str(), &st), 0);
        // Masking with 07777 leaves only the permission bits, without the file type.
        EXPECT_EQ(st.st_mode & 07777, c.copy);
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The created folder is 0755 reduced by the umask: 0755 for umask 000 and 022, and 0700
        // for umask 077.
        EXPECT_EQ(st.st_mode & 07777, 0755 & ~c.umask) << "the folder the copy made";
        fs::remove(source);
    }
}

// A link the user chose that leads to another user's file is refused: its bytes are that
// user's. Another user's file chosen by its own name, or a link to the user's own, comes in.
TEST_F(KeySetCopyTest, ALinkToAnotherUsersFileIsRefused) {
    // Only the superuser can give a file to another uid. Here 65534 serves as that other user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs the superuser";
    const fs::path theirs = Write(root / "outside" / "theirs.png", "THEIRS");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    const fs::path mine = Write(root / "outside" / "mine.png", "MINE");
    fs::create_symlink(theirs, root / "outside" / "to theirs.png");
    fs::create_symlink(mine, root / "outside" / "to mine.png");
    struct Case {
        const char* what;
        fs::path source;
        std::string refusal; // part of it; empty: copied
    };
    const Case cases[] = {
        {"a link to another user's file", root / "outside" / "to theirs.png",
         "is a link to a file of another user (uid 65534)"},
        {"another user's file itself", theirs, ""},
        {"a link to the user's own file", root / "outside" / "to mine.png", ""},
    };
    const fs::path folder = root / "set" / "copies";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        const std::optional<std::string> failed =
            CopyIntoFolder(c.source, folder, "copy.png", KeySetFileKind::Picture);
        if (c.refusal.empty()) {
            EXPECT_EQ(failed, std::nullopt);
            EXPECT_TRUE(fs::exists(folder / "copy.png"));
        } else {
            ASSERT_TRUE(failed.has_value());
            EXPECT_NE(failed->find(c.refusal), std::string::npos) << *failed;
            // The refusal comes before the target folder is created.
            EXPECT_FALSE(fs::exists(folder)) << "nothing made";
        }
    }
}

// A full disk and a folder the user may not write into are named as such.
TEST_F(KeySetCopyTest, AFailedCopyNamesItsCause) {
    // A 256 KiB source, larger than the 64k file system mounted further down.
    const fs::path source = Write(root / "outside" / "big.png", std::string(256 * 1024, 'x'));
    Write(Pictures() / "big.png", "OLD");

    // Permission denied: a folder of another user (as root, act as nobody meanwhile).
    const fs::path closed = root / "closed";
    fs::create_directories(closed);
    fs::permissions(closed, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // Uid 65534 needs execute permission on each folder on the way, and read permission on the
    // source, to reach the source at all. Without these, the failure would be about the source
    // instead of the closed folder.
    fs::permissions(root, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(root / "outside", fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(source, fs::perms::others_read, fs::perm_options::add);
    const bool asNobody = ::geteuid() == 0;
    if (!asNobody)
        fs::permissions(closed, fs::perms::owner_write, fs::perm_options::remove);
    else {
        // The superuser ignores permission bits, so the copy runs as uid 65534 to get "Permission
        // denied".
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const std::optional<std::string> denied =
        CopyIntoFolder(source, closed, "big.png", KeySetFileKind::Picture);
    if (asNobody) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    // Gives the owner full access again so TearDown can remove the folder.
    fs::permissions(closed, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(denied.has_value());
    EXPECT_NE(denied->find("Permission denied"), std::string::npos) << *denied;
    EXPECT_TRUE(fs::is_empty(closed));

    // No space left: a small file system of its own, seen by this process only.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "a small file system of its own needs root";
    const fs::path small = root / "small";
    fs::create_directories(small);
    ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0);
    fs::create_directories(small / "1 pictures");
    Write(small / "1 pictures" / "big.png", "OLD");
    const std::optional<std::string> full =
        CopyIntoFolder(source, small / "1 pictures", "big.png", KeySetFileKind::Picture);
    // The copy's result is read before unmounting, because after the unmount the folder shows the
    // directory underneath instead of the tmpfs contents.
    const std::string old = Read(small / "1 pictures" / "big.png");
    const auto left =
        std::distance(fs::directory_iterator(small / "1 pictures"), fs::directory_iterator());
    ::umount(small.c_str());
    ASSERT_TRUE(full.has_value());
    EXPECT_NE(full->find("No space left on device"), std::string::npos) << *full;
    EXPECT_EQ(old, "OLD");
    // A single entry shows that the partial copy that failed on the full disk was removed.
    EXPECT_EQ(left, 1) << "no temporary file left behind";
}

// KeyFileSpelling returns the Latin-1 spelling of a file-system name, or nullopt with the first
// character that has no Latin-1 form written to refused. FileSystemText gives the UTF-8 text that
// is shown, reading bytes that are not valid UTF-8 as Latin-1.
TEST(KeyFileSpelling, NamesGoIntoTheKeyFileInLatin1OrNotAtAll) {
    struct Case {
        std::string fileSystem; // the bytes of the name on disk
        std::optional<std::string> keyFile;
        std::string shown; // as UTF-8
        const char* what;
    } cases[] = {
        {"star.png", "star.png", "star.png", "ASCII stays"},
        {"\xC3\xBC.png", "\xFC.png", "\xC3\xBC.png", "UTF-8 u-umlaut becomes Latin-1 FC"},
        {"caf\xC3\xA9 \xC3\x9F.wav", "caf\xE9 \xDF.wav", "caf\xC3\xA9 \xC3\x9F.wav", "two letters"},
        {"\xE9t\xE9.png", "\xE9t\xE9.png", "\xC3\xA9t\xC3\xA9.png",
         "bytes that are no UTF-8 are Latin-1 already"},
        {"\xE2\x82\xAC.png", std::nullopt, "\xE2\x82\xAC.png", "the euro sign has no Latin-1"},
        {"\xE6\xBC\xA2.png", std::nullopt, "\xE6\xBC\xA2.png", "a Chinese letter"},
    };
    for (const auto& c : cases) {
        std::string refused;
        EXPECT_EQ(KeyFileSpelling(c.fileSystem, &refused), c.keyFile) << c.what;
        // refused is filled exactly when the name has no Latin-1 spelling.
        EXPECT_EQ(refused.empty(), c.keyFile.has_value()) << c.what;
        EXPECT_EQ(FileSystemText(c.fileSystem).toStdString(), c.shown) << c.what;
    }
    std::string refused;
    KeyFileSpelling("\xE2\x82\xAC.png", &refused);
    // The refused character is named as U+ followed by its hexadecimal code point.
    EXPECT_EQ(refused, "U+20AC");
}

} // namespace
