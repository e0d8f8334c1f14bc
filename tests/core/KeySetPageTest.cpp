// docs/make-your-own-key-set.md against the reader: every settings value and every field of a
// key's fields line that the page's tables name is the reader's entry of that number and name,
// and the page's demo column is what the reader reads from the demo's own key file there.
#include "core/FieldList.h"
#include "core/KeyFileText.h"
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Takes the source root from TOLVANE_SOURCE_DIR and falls back to the current directory when it is
// unset, so the page and demo paths below resolve relative to where the test runs.
fs::path SourceDir() {
    const char* dir = std::getenv("TOLVANE_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// assertions in SetUp turn into a failure.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One table row: the number column, the name column and the demo column, after TableAfter has
// cleaned them up.
struct PageRow {
    int number = 0;
    std::string name;
    std::string demo; // the text between the backquotes; "(empty)" is the empty text
};

// Trims spaces only, not tabs; a cell of nothing but spaces becomes "".
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The rows of the table after `marker` up to "<!-- end -->".
std::vector<PageRow> TableAfter(const std::string& page, const std::string& marker) {
    std::vector<PageRow> rows;
    // A marker that is not on the page makes find return npos, and substr then throws
    // std::out_of_range, which fails the test.
    std::istringstream in(page.substr(page.find(marker)));
    std::string line;
    // Reads from the marker to "<!-- end -->", or to the end of the page if that line never comes.
    while (std::getline(in, line) && line != "<!-- end -->") {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        // Splitting "| 3 | Name | x | y | `v` |" on '|' gives "", "3", "Name", "x", "y", "`v`"
        // after trimming, with no cell after the last bar. So cells[1] is the number, cells[2] the
        // name and cells[5] the demo. The header row and the separator row fail the digit check
        // and are skipped.
        while (std::getline(cellsIn, cell, '|'))
            cells.push_back(Trim(cell));
        if (cells.size() < 6 || cells[1].empty() ||
            !std::isdigit(static_cast<unsigned char>(cells[1][0])))
            continue;
        std::string demo = cells[5];
        // The word "(empty)" stands for the empty value. Backquotes are stripped only when they
        // sit at both ends of the cell.
        if (demo == "(empty)")
            demo.clear();
        else if (demo.size() >= 2 && demo.front() == '`' && demo.back() == '`')
            demo = demo.substr(1, demo.size() - 2);
        rows.push_back({std::stoi(cells[1]), cells[2], demo});
    }
    return rows;
}

// SETTING pairs each enum value, as an int, with its stringized name. COLUMN pastes Col in front
// of the name for the value and keeps the bare name as text. Each map thus gives, by number, the
// spelling the page must use.
#define SETTING(name)                                                                              \
    { static_cast<int>(Setting::name), #name }
#define COLUMN(name)                                                                               \
    { Col##name, #name }

// The reader's entry names, by number.
const std::map<int, std::string> kSettingNames = {
    SETTING(MaxWindowLeft),
    SETTING(MaxWindowTop),
    SETTING(MaxWindowWidth),
    SETTING(MaxWindowHeight),
    SETTING(WindowAlpha),
    SETTING(AutoHide),
    SETTING(MinWindowLeft),
    SETTING(MinWindowTop),
    SETTING(MinWindowWidth),
    SETTING(MinWindowHeight),
    SETTING(StartHiddenGroups),
    SETTING(IdleModus),
    SETTING(ShowInTaskbar),
    SETTING(AlwaysOnTop),
    SETTING(CamPosX),
    SETTING(CamPosY),
    SETTING(CamPosZ),
    SETTING(BorderLess),
    SETTING(ShowMenu),
    SETTING(ShowAxis),
    SETTING(PosMousePointerRespons),
    SETTING(Volume),
    SETTING(ShowHint),
    SETTING(ZoomCamScale),
    SETTING(FolowToTheMousePointer),
    SETTING(PinShowmenu),
};
// The fields-table rows are checked against this map by their number, so its size is also the
// number of rows the page must have.
const std::map<int, std::string> kColumnNames = {
    COLUMN(Keygroup),      COLUMN(PositionX),   COLUMN(PositionY),     COLUMN(PositionZ),
    COLUMN(KeyWidth),      COLUMN(KeyHeight),   COLUMN(KeyDepth),      COLUMN(RollAngle),
    COLUMN(PitchAngle),    COLUMN(TurnAngle),   COLUMN(ShapeKind),     COLUMN(PushScale),
    COLUMN(PushPitch),     COLUMN(PushTurn),    COLUMN(RepeatKeyFreq), COLUMN(PushHidegroup),
    COLUMN(PushShowgroup), COLUMN(ShapeParam1), COLUMN(ShapeParam2),   COLUMN(ShapeParam3),
    COLUMN(ShapeParam4),
};

class KeySetPage : public ::testing::Test {
protected:
    // In gtest a failed ASSERT in SetUp skips the test body. Needing more than 15 lines covers the
    // header indexes used below: lines[4], lines[8] and lines[12].
    void SetUp() override {
        page = ReadBytes(SourceDir() / "docs" / "make-your-own-key-set.md");
        ASSERT_FALSE(page.empty());
        lines = SplitKeyFileLines(ReadBytes(SourceDir() / "examples" / "demo" / "Demo.txt"));
        ASSERT_GT(lines.size(), 15u);
    }
    std::string page;
    std::vector<std::string> lines;
};

TEST_F(KeySetPage, SettingsTableIsTheReadersSettingsLine) {
    const std::vector<PageRow> rows = TableAfter(page, "<!-- settings-table -->");
    // lines[4] is the fifth line of the key file, the settings line, split into its values.
    const std::vector<std::string> values = ParseFieldList(lines[4]);
    ASSERT_EQ(rows.size(), static_cast<size_t>(SettingCount));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PageRow& row = rows[i];
        SCOPED_TRACE(row.name);
        // Rows must be numbered 1, 2, 3 and so on, and row n's demo must match value n-1. For
        // example, row 1 is checked against values[0].
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        EXPECT_EQ(row.name, kSettingNames.at(row.number));
        EXPECT_EQ(row.demo, values.at(row.number - 1));
    }
}

TEST_F(KeySetPage, FieldsTableIsTheReadersFieldsLineOfTheDemosDisk) {
    const std::vector<PageRow> rows = TableAfter(page, "<!-- fields-table -->");
    const std::vector<KeyRecord> records = ParseKeyRecords(lines);
    ASSERT_GE(records.size(), 5u);
    // records[3] is the fourth record, key 4. The final check below requires its shape kind to be
    // the disk.
    const KeyRecord& disk = records[3]; // key 4
    // The page quotes the record's fields line whole.
    EXPECT_NE(page.find("`" + disk.fieldsLine + "`"), std::string::npos) << disk.fieldsLine;
    EXPECT_NE(page.find(disk.pictureLine), std::string::npos);
    ASSERT_EQ(rows.size(), kColumnNames.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const PageRow& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        EXPECT_EQ(row.name, kColumnNames.at(row.number));
        EXPECT_EQ(row.demo, disk.fields.at(row.number - 1));
    }
    // Field ColShapeKind-1 holds the shape kind as decimal text, and it must equal ShapeDisk's
    // number.
    EXPECT_EQ(disk.fields.at(ColShapeKind - 1), std::to_string(ShapeDisk));
}

// The page counts lines from 1, as the messages do: line 9 is lines[8].
TEST_F(KeySetPage, HeaderLinesAreWhereThePageSaysTheDemoHasThem) {
    EXPECT_NE(page.find("| 9 | the work root"), std::string::npos);
    EXPECT_NE(page.find("(the demo: `" + lines[8] + "`)"), std::string::npos) << lines[8];
    EXPECT_NE(page.find("| 13 | the interpreter"), std::string::npos);
    EXPECT_NE(page.find("(the demo: `" + lines[12] + "`)"), std::string::npos) << lines[12];
    EXPECT_NE(page.find("(the demo: `" + lines[0] + "`)"), std::string::npos) << lines[0];
}

// What the page says the end record's fields line is, the demo's end record has.
TEST_F(KeySetPage, EndRecordIsWhereThePageSaysTheDemoHasIt) {
    // The end record is found by its exact first line.
    const auto end = std::find(lines.begin(), lines.end(), "1 pictures\\none");
    ASSERT_TRUE(end != lines.end());
    // At least six lines from the end record on are needed so that end + 3 and end + 4 can be
    // dereferenced.
    ASSERT_GT(lines.end() - end, 5);
    EXPECT_NE(page.find("| 1 | exactly `1 pictures\\none`"), std::string::npos);
    // The end record's fourth line is the one the page quotes, and the fifth must begin with
    // ".ahk".
    EXPECT_NE(page.find("(the demo: `" + *(end + 3) + "`)"), std::string::npos) << *(end + 3);
    EXPECT_TRUE((end + 4)->starts_with(".ahk"));
}

} // namespace
} // namespace tolvane
