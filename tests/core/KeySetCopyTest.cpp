#include "core/KeySetCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

class KeySetCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("keysetcopy-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "outside");
        fs::create_directories(root / "set" / "1 pictures");
    }
    void TearDown() override {
        fs::permissions(root / "set" / "1 pictures", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    fs::path Write(const fs::path& p, const std::string& bytes) {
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
    for (const auto& c : cases)
        EXPECT_EQ(!CheckKeySetFileName(c.name).has_value(), c.ok) << c.what;
}

TEST(KeySetFileName, NameIsAfterTheLastSlash) {
    EXPECT_EQ(ChosenFileName("/home/u/art/star.png"), "star.png");
    EXPECT_EQ(ChosenFileName("star.png"), "star.png");
    EXPECT_EQ(ChosenFileName("/home/u/..\\..\\x.png"), "..\\..\\x.png");
    EXPECT_EQ(ChosenFileName("/home/u/"), "");
}

TEST_F(KeySetCopyTest, CopiesLiterallyIntoTheFolder) {
    const fs::path source = Write(root / "outside" / "a$(touch X).png", "PNG1");
    ASSERT_EQ(CopyIntoFolder(source, Pictures(), "a$(touch X).png"), std::nullopt);
    EXPECT_EQ(Read(Pictures() / "a$(touch X).png"), "PNG1");
    EXPECT_FALSE(fs::exists(root / "set" / "X"));
    EXPECT_FALSE(fs::exists("X"));
    // Replacing an existing copy, and no temporary file left behind.
    Write(source, "PNG2");
    ASSERT_EQ(CopyIntoFolder(source, Pictures(), "a$(touch X).png"), std::nullopt);
    EXPECT_EQ(Read(Pictures() / "a$(touch X).png"), "PNG2");
    EXPECT_EQ(std::distance(fs::directory_iterator(Pictures()), fs::directory_iterator()), 1);
}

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
        EXPECT_NE(CopyIntoFolder(c.source, Pictures(), c.name), std::nullopt) << c.what;
        EXPECT_EQ(Read(Pictures() / "b.png"), "OLD") << c.what;
    }
    if (::geteuid() != 0) { // root writes anywhere
        fs::permissions(Pictures(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_NE(CopyIntoFolder(source, Pictures(), "b.png"), std::nullopt) << "read-only";
        EXPECT_EQ(Read(Pictures() / "b.png"), "OLD") << "read-only";
    }
}

TEST_F(KeySetCopyTest, TheDestinationItselfIsNoError) {
    const fs::path inPlace = Write(Pictures() / "c.png", "SAME");
    EXPECT_EQ(CopyIntoFolder(inPlace, Pictures(), "c.png"), std::nullopt);
    EXPECT_EQ(Read(inPlace), "SAME");
}

TEST_F(KeySetCopyTest, MakesAMissingFolder) {
    const fs::path source = Write(root / "outside" / "pop.wav", "RIFF");
    ASSERT_EQ(CopyIntoFolder(source, root / "set" / "2 sounds", "pop.wav"), std::nullopt);
    EXPECT_EQ(Read(root / "set" / "2 sounds" / "pop.wav"), "RIFF");
}

} // namespace
