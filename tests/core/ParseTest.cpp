// The pure parsers of the key file: field lists, line splitting and the record structure.
#include "core/FieldList.h"
#include "core/KeyFileText.h"
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"
#include "support/KeyFileFixture.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;
using Values = std::vector<std::string>;

// Each value ends at a ',' or a ';', and only a value that something ends counts, so "7" gives
// none and "a,b;x,y" loses its "y". A ';' also starts the next value, which keeps it as its first
// character: ";;" gives "" and then ";".
TEST(ParseFieldList, SeparatorsAndTrailingText) {
    struct Case {
        std::string line;
        Values values;
    } cases[] = {
        {"a,b;x,y", {"a", "b", ";x"}},
        {"1,2,3;", {"1", "2", "3"}},
        {"7", {}},
        {"", {}},
        {"1,,2,", {"1", "", "2"}},
        {" 1 , 2 ,", {" 1 ", " 2 "}}, // nothing trimmed
        {";;", {"", ";"}},
        {"a;b;c", {"a", ";b"}},
        {"1,2;[XTiles],[YTiles]", {"1", "2", ";[XTiles]"}},
    };
    // The line goes into the failure message, so a failing case names its input.
    for (const auto& c : cases)
        EXPECT_EQ(ParseFieldList(c.line), c.values) << c.line;
}

// Values 0 to 18 come from the 19 fields, and value 19 is the comment's first label ended by its
// comma. The unended "[YTiles]" is dropped.
TEST(ParseFieldList, WrittenLinesGiveTheirFieldsAndCommentPieces) {
    // A plane line as the writer writes it: 19 fields, then the first comment label.
    Values plane =
        ParseFieldList("a,100,-50,0,120,80,200,0,0,12.5,1,10,5,5,0,,,2,3;[XTiles],[YTiles]");
    ASSERT_EQ(plane.size(), 20u);
    EXPECT_EQ(plane[9], "12.5");
    // The empty fields between ",," stay as empty strings at 15 and 16.
    EXPECT_EQ(plane[15], "");
    EXPECT_EQ(plane[19], ";[XTiles]");
    // A disk's comment gives values 22 to 24.
    EXPECT_EQ(ParseFieldList("b,0,0,0,1,1,1,0,0,0,2,0,0,0,0,,,1,2,3,4;[InnerRadius],"
                             "[OuterRadius],[StartAngle],[SweepAngle]")
                  .size(),
              24u);
    // The settings line with the writer's comment: 26 settings and the comment's pieces.
    Values settings = ParseFieldList(SettingsLine);
    // SettingsLine comes from the fixture: index 0 is the first setting, 25 the last of the 26,
    // and 26 the first comment piece.
    ASSERT_GE(settings.size(), 26u);
    EXPECT_EQ(settings[0], "center");
    EXPECT_EQ(settings[25], "0");
    EXPECT_EQ(settings[26], ";[camX]");
}

// "\r\n", a lone "\r" and a lone "\n" each end one line, so "\n\r" is two ends with an empty line
// between them. A last piece with no line end still counts, unlike in ParseFieldList, and a final
// line end adds no empty line.
TEST(SplitKeyFileLines, CrLfCrAndLfEndLinesAlike) {
    struct Case {
        std::string bytes;
        Values lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"x\xe9y\r\n", {"x\xe9y"}}, // bytes kept as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeyFileLines(c.bytes), c.lines);
    // A whole fixture file is written with each line end and split back, and it must give the same
    // lines.
    Values file = Join({Header(), BlockRecord("p", "s", "a,1;", ".ahk", {"x", ""}), EndRecord()});
    for (const char* eol : {"\r\n", "\r", "\n"})
        EXPECT_EQ(SplitKeyFileLines(Text(file, eol)), file) << "line end " << int(eol[0]);
}

// A record is picture, sound, fields and script type lines, then a block only when the next line
// is exactly ">>>". The record after the end record is never returned.
TEST(ParseKeyRecords, RecordsWithAndWithoutBlocksUpToTheEndRecord) {
    Values lines = Join({Header(), Record("1 pictures\\a.png", "", "a,1;", ".sh  shell", "<<<"),
                         BlockRecord("1 pictures\\b.png", "s", "b,2;", ".ahk", {"one", "", "two"}),
                         BlockRecord("1 pictures\\c.png", "s", "c,3;", ".ahk", {}),
                         Record("p", "s", "d;", ".ah", ">>> "), EndRecord({"go"}),
                         Record("after", "end", "z,9;", ".ahk")});
    auto records = ParseKeyRecords(lines);
    ASSERT_EQ(records.size(), 5u);
    // The extension is at most the first four characters of the script type line: ".sh  shell"
    // gives ".sh " and ".ah" stays ".ah".
    EXPECT_EQ(records[0].scriptExt, ".sh ");
    EXPECT_FALSE(records[0].hasBlock);
    EXPECT_TRUE(records[0].scriptLines.empty());
    EXPECT_EQ(records[1].firstLine, 21);
    EXPECT_EQ(records[1].scriptLines, (Values{"one", "", "two"}));
    EXPECT_TRUE(records[2].hasBlock);
    EXPECT_TRUE(records[2].scriptLines.empty());
    EXPECT_EQ(records[3].scriptExt, ".ah");
    EXPECT_FALSE(records[3].hasBlock); // ">>> " with a blank is no block start
    EXPECT_TRUE(records[4].isEnd);
    // The end record takes the next key number after the four keys, and it keeps its own script
    // lines.
    EXPECT_EQ(records[4].key, 5);
    EXPECT_EQ(records[4].scriptLines, Values{"go"});
    EXPECT_EQ(records[4].fields.size(), 11u);
}

// Every broken shape gives the same single message, and the boundary cases on each side must still
// read.
TEST(ParseKeyRecords, BrokenFilesStopWithTheReadersMessage) {
    std::string line100, line101;
    // 100 copies of "1," make 100 values that a comma ends; line101 adds one more.
    for (int i = 0; i < 100; ++i)
        line100 += "1,";
    line101 = line100 + "1,";
    Values tooMany = Header();
    for (int k = 0; k < MaxKeys; ++k) {
        Values r = Record("p", "", "a,1;", ".ahk");
        tooMany.insert(tooMany.end(), r.begin(), r.end());
    }
    Values endRecord = EndRecord();
    // Dropping six lines removes one Record, so with the end record the file holds exactly MaxKeys
    // records.
    Values exactlyFull(tooMany.begin(), tooMany.end() - 6);
    exactlyFull.insert(exactlyFull.end(), endRecord.begin(), endRecord.end());
    tooMany.insert(tooMany.end(), endRecord.begin(), endRecord.end());

    struct Case {
        std::string name;
        Values lines;
        bool ok;
    } cases[] = {
        {"no end record", Join({Header(), Record("p", "s", "a;", ".ahk")}), false},
        {"header only", Header(), false},
        {"file ends inside a record", Join({Header(), Values{"1 pictures\\none", "", "n"}}), false},
        {"end record without its sixth line",
         Join({Header(), Values{"1 pictures\\none", "", "n", "f;", ".ahk"}}), false},
        {"block without its end", Join({Header(), Values{"p", "", "n", "f;", ".ahk", ">>>", "x"}}),
         false},
        {"100 fields", Join({Header(), Record("p", "", line100, ".ahk"), EndRecord()}), true},
        {"101 fields", Join({Header(), Record("p", "", line101, ".ahk"), EndRecord()}), false},
        {"2000 records", exactlyFull, true},
        {"2001 records", tooMany, false},
        {"extension with a folder", Join({Header(), Record("p", "", "a;", "/../x"), EndRecord()}),
         false},
        {"extension with a NUL byte",
         Join({Header(), Record("p", "", "a;", std::string(".a\0h", 4)), EndRecord()}), false},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            EXPECT_NO_THROW(ParseKeyRecords(c.lines)) << c.name;
            continue;
        }
        // The message is checked text for text, so the exception is caught by hand instead of with
        // EXPECT_THROW.
        try {
            ParseKeyRecords(c.lines);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const KeyFileError& e) {
            EXPECT_STREQ(e.what(), "error, in prog or can not find picture file") << c.name;
        }
    }
}

// The hint is the file name after the last '\\' or '/' with its last four characters cut off, not
// its extension. So "b.jpeg" gives "b.", "abcde" gives "a", and names of four characters or fewer
// give "".
TEST(ParseKeyRecords, HintAndSoundNames) {
    struct Case {
        std::string path, hint, name;
    } cases[] = {
        {"1 pictures\\key 1.png", "key 1", "key 1.png"},
        {"1 pictures\\none", "", "none"},
        {"1 pictures/sub/b.jpeg", "b.", "b.jpeg"},
        {"abcd", "", "abcd"},
        {"abcde", "a", "abcde"},
        {"", "", ""},
        {"dir\\", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HintFromPicture(c.path), c.hint) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}
