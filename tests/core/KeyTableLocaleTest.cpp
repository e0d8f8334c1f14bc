/*
 * Checks that key-table cells, number formatting and settings resolution keep using decimal points
 * while the process runs under a decimal-comma locale. The fixture compiles a de_DE locale with
 * localedef into a temporary folder, points LOCPATH at it, switches the C library to it and
 * installs a C++ global locale with CommaPunct. TearDown puts the C locale and the old C++ locale
 * back. The test first proves that both libraries really print and parse with commas, and only
 * then checks the table and the settings.
 */
#include "core/Cell.h"
#include "core/KeyTable.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that localedef runs with this process's environment.
extern char** environ;

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// A numpunct with a decimal comma and a '.' thousands separator every three digits. Through a
// stream, 1234567.5 would print as 1.234.567,5, which is why the FormatNumber check below expects
// plain "1234567.5".
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Builds a German locale into a private folder (no system change) and switches both the C
// library and the C++ library to decimal commas for the life of the test.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes apart.
        dir_ = fs::temp_directory_path() / ("tolvane-locale-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const std::string out = (dir_ / "de_DE.UTF-8").string();
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
        pid_t pid = 0;
        // localedef's exit status is not looked at. Only whether setlocale later succeeds is
        // recorded, in cLocale_.
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) ==
            0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        ::setenv("LOCPATH", dir_.c_str(), 1);
        cLocale_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        // std::locale::global returns the previous global locale, which TearDown reinstates.
        oldCxx_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(oldCxx_);
        ::unsetenv("LOCPATH");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    bool cLocale_ = false;
    std::locale oldCxx_;
};

} // namespace

TEST_F(DecimalCommaLocale, KeyTableAndSettingsReadAndWriteDecimalPoints) {
    // The locale really is a comma locale for the C library and for streams.
    ASSERT_TRUE(cLocale_) << "could not build the de_DE locale with localedef";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_STREQ(buf, "1,5");
    // Under the comma locale strtod stops at the '.', so reading 1.0 proves the C library follows
    // the locale.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);
    std::ostringstream stream;
    stream << 1.5;
    ASSERT_EQ(stream.str(), "1,5");

    ResetKeyTable();
    KeyFields(1, ColPositionX) = Cell("1.5");
    KeyFields(1, ColPositionY) = Cell("-250.25");
    // Text with a decimal comma is not a number to the cells, so Number throws ConversionError.
    KeyFields(1, ColPositionZ) = Cell("1,5");
    KeyFields(2, ColPositionX) = Cell(12.5);
    EXPECT_EQ(KeyFields(1, ColPositionX).Number(), 1.5);
    EXPECT_EQ(KeyFields(1, ColPositionY).Number(), -250.25);
    EXPECT_THROW(KeyFields(1, ColPositionZ).Number(), ConversionError);
    EXPECT_EQ(KeyFields(2, ColPositionX).Text(), "12.5");
    EXPECT_EQ(KeyFields(1, ColPositionX).Integer(), 2); // 1.5 rounds to the even 2
    EXPECT_EQ(FormatNumber(1234567.5), "1234567.5");    // no digit grouping either

    SettingsTable s;
    s.Load({"center", "0", "301.0", "200"});
    WorkArea wa;
    ScreenInfo screen{1920, 1080, [] { return WorkArea{0, 0, 1920, 1040}; }, {}};
    // The resolved left edge is written back as an integer text. A comma or grouping in it would
    // show that the locale had reached this formatting.
    ASSERT_EQ(ResolvePositionWords(s, WindowBox::Expanded, screen, wa), std::nullopt);
    EXPECT_EQ(s.Text(Setting::MaxWindowLeft), "810");
    // Clears the key table so no keys are left behind for other tests.
    ResetKeyTable();
}
