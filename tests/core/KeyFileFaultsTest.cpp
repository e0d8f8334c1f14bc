// The faults of a key file that do not stop a start, found in its parsed records: keys that
// cannot be built or whose script cannot start, and mistyped block markers where (and only
// where) they led the reading astray; and the box that shows them.
#include "core/KeyFileFaults.h"
#include "core/KeyRecordParser.h"
#include "support/KeyFileFixture.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;
using Lines = std::vector<std::string>;

namespace {

// A fields line of 19 values (a plane's) with shape kind `kind`.
std::string Fields(const std::string& kind) {
    // The shape kind lands at value 11, which is why the fault messages say "value 11". Values 16
    // and 17 are empty, and the tiles 1,1 are values 18 and 19. The bracketed names after ";" are
    // the line's labels.
    return "a,0,0,0,100,100,255,0,0,0," + kind + ",0,0,0,0,,,1,1;[XTiles],[YTiles]";
}

// A good key with a one-line script.
Lines Key(const std::string& picture = "1 pictures\\red.png") {
    // Fields("1") makes the key a plane, a shape that these cases count as buildable.
    return BlockRecord(picture, "", Fields("1"), ".ahk", {"MsgBox, hi"});
}

// The first record starts on line 15 (index); a one-line block record has 9 lines.
constexpr size_t First = 15;
// Within a one-line block record, offset 3 is the fields line and offset 4 the script type. The
// ">>>" marker is at offset 5, the script at 6 and the "<<<" at 7. So Second is index 24, and the
// faults below are placed at First + 3, First + 4, First + 5 or First + 7.
constexpr size_t Second = First + 9;

// line is a zero-based index into the lines; the file's line number shown to the user is one more.
// message must match exactly, while why only needs to contain the given text.
struct Expected {
    size_t line;
    std::string message;
    std::string why; // a part of it
};

} // namespace

// The line is trimmed of spaces and tabs; a line counts when what is left is two or more copies of
// the marker's character and is not the marker itself. So "<" alone, "<<>", "< <" and any line
// with other text are not near misses, and "<<" is no near miss of ">>>".
TEST(NearMissOf, TwoOrMoreOfTheMarkersCharacterAndNothingElse) {
    struct Case {
        std::string line;
        std::string marker;
        bool nearMiss;
    } cases[] = {
        {"<<", "<<<", true},      {"<<<<", "<<<", true}, {" <<< ", "<<<", true},
        {"\t<<", "<<<", true},    {">>", ">>>", true},   {">>>>", ">>>", true},
        {"<<<", "<<<", false},    {">>>", ">>>", false}, {"<", "<<<", false},
        {"", "<<<", false},       {"   ", "<<<", false}, {"<< x", "<<<", false},
        {"x << 2", "<<<", false}, {"< <", "<<<", false}, {"<<", ">>>", false},
        {"; <<<", "<<<", false},  {"<<>", "<<<", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearMissOf(c.line, c.marker), c.nearMiss) << "\"" << c.line << "\"";
}

// Only faults that let the key set still start are reported. A shape kind that is no number yields
// no fault here, because start-up stops on it instead.
TEST(KeyRecordFaults, NameTheKeyTheLineAndWhatIsWrong) {
    const std::string cannotBuild = "error, key 1 cannot be built";
    const std::string cannotStart = "error, key 1's script cannot start";
    struct Case {
        const char* what;
        Lines lines;
        std::vector<Expected> faults;
    } cases[] = {
        {"a good key", Join({Header(), Key(), EndRecord()}), {}},
        {"a fields line cut to 3 values",
         Join({Header(), BlockRecord("p", "", "a,0,0;", ".ahk", {"x"}), EndRecord()}),
         {{First + 3, cannotBuild,
           ": its fields line holds 3 values, where every shape needs at "
           "least 17"}}},
        {"a fields line of one value",
         Join({Header(), BlockRecord("p", "", "a;", ".ahk", {"x"}), EndRecord()}),
         {{First + 3, cannotBuild, "holds 1 value,"}}},
        {"a fields line of 16 values that names a shape",
         Join({Header(), Record("p", "", "a,0,0,0,1,1,1,0,0,0,3,0,0,0,0,;", ".ahk"), EndRecord()}),
         {{First + 3, cannotBuild, "holds 16 values"}}},
        {"shape kind 7",
         Join({Header(), Key(), BlockRecord("p", "", Fields("7"), ".ahk", {"x"}), EndRecord()}),
         {{Second + 3, "error, key 2 cannot be built",
           ", value 11: shape kind 7: 1 to 6 (1 plane,"}}},
        {"shape kind 2.5",
         Join({Header(), BlockRecord("p", "", Fields("2.5"), ".ahk", {"x"}), EndRecord()}),
         {{First + 3, cannotBuild, "shape kind 2.5: 1 to 6"}}},
        {"shape kind 1.0 is a plane",
         Join({Header(), BlockRecord("p", "", Fields("1.0"), ".ahk", {"x"}), EndRecord()}),
         {}},
        // Start-up ends on a kind that is no number: not a fault that lets the key set start.
        {"a shape kind that is no number",
         Join({Header(), BlockRecord("p", "", Fields("x"), ".ahk", {"x"}), EndRecord()}),
         {}},
        {"a placeholder: shape kind 0, as short as it likes",
         Join({Header(), Record("p", "", "x,0,0,0,0,0,0,0,0,0,0;", "none"),
               BlockRecord("p", "", Fields("0"), "", {"x"}), EndRecord()}),
         {}},
        {"no picture and no sound: no object, whatever its lines",
         Join({Header(), Record("", "", "d;", "none"), EndRecord()}),
         {}},
        {"a script type without its dot",
         Join({Header(), BlockRecord("p", "", Fields("1"), "ahk", {"MsgBox, hi"}), EndRecord()}),
         {{First + 4, cannotStart,
           ": script type \"ahk\": a script of type \".ahk\" is run by the interpreter"}}},
        {"a script type in capitals",
         Join({Header(), BlockRecord("p", "", Fields("1"), ".AHK", {"x"}), EndRecord()}),
         {{First + 4, cannotStart, "\".AHK\""}}},
        {"a program without its #! line",
         Join(
             {Header(), BlockRecord("p", "", Fields("1"), ".sh  shell", {"echo hi"}), EndRecord()}),
         {{First + 4, cannotStart, "must begin with \"#!\""}}},
        {"a program with its #! line",
         Join({Header(), BlockRecord("p", "", Fields("1"), ".sh  shell", {"#!/bin/sh", "echo"}),
               EndRecord()}),
         {}},
        {"two faults of one key, and a later key's",
         Join({Header(), BlockRecord("p", "", "a,0;", "ahk", {"x"}),
               BlockRecord("p", "", Fields("9"), ".ahk", {"x"}), EndRecord()}),
         {{First + 3, cannotBuild, "holds 2 values"},
          {First + 4, cannotStart, "\"ahk\""},
          {First + 9 + 3, "error, key 2 cannot be built", "shape kind 9: 1 to 6"}}},
        // "<<" where key 1's "<<<" belongs: key 1's script runs on over key 2's record to key
        // 2's "<<<".
        {"\"<<\" for the end of a script, before the next record",
         [] {
             Lines l = Join({Header(), Key(), Key("1 pictures\\blue.png"), EndRecord()});
             l[First + 7] = "<<";
             return l;
         }(),
         {{First + 7, "error, key 1's script does not end",
           ": \"<<\" is not \"<<<\", so the script runs on to the \"<<<\" on line 32 of the key "
           "file and takes in the record that begins on line 25 of the key file"}}},
        {"\"<<<<\" for the end of a script",
         [] {
             // "<<<<" is also blamed, since four copies of "<" are still a near miss of "<<<".
             Lines l = Join({Header(), Key(), Key(), EndRecord()});
             l[First + 7] = "<<<<";
             return l;
         }(),
         {{First + 7, "error, key 1's script does not end", "\"<<<<\" is not \"<<<\""}}},
        // Four script lines and the block's last two make one record of six lines, after which
        // the reading is back in step. That record is the slip's doing: no faults of its own.
        {"\">>\" for the start of a script, whose lines are then read as a record",
         [] {
             Lines l =
                 Join({Header(), BlockRecord("p", "", Fields("1"), ".ahk", {"a", "b", "c", "d"}),
                       Key(), EndRecord()});
             // The ">>" is read as the free line of a six-line record, so the four script lines,
             // the "<<<" and the last line form the next record.
             l[First + 5] = ">>";
             return l;
         }(),
         {{First + 5, "error, key 1's script does not start",
           ": \">>\" is not \">>>\", so the key has no script and its script's lines were read "
           "as the next records"}}},
        {"a key's own fault after the reading is back in step",
         [] {
             Lines l =
                 Join({Header(), BlockRecord("p", "", Fields("1"), ".ahk", {"a", "b", "c", "d"}),
                       BlockRecord("p", "", Fields("8"), ".ahk", {"x"}), EndRecord()});
             // The stray six-line record counts as key 2. That makes the third block key 3, whose
             // fields line is at First + 12 + 3.
             l[First + 5] = ">>";
             return l;
         }(),
         {{First + 5, "error, key 1's script does not start", "\">>\" is not \">>>\""},
          {First + 12 + 3, "error, key 3 cannot be built", "shape kind 8: 1 to 6"}}},
        // Script text of its own, and free lines that only look like markers.
        {"\"<<\" and \">>\" lines in scripts",
         Join({Header(),
               BlockRecord("p", "", Fields("1"), ".ahk",
                           {"; x << 2", "<<", "MsgBox, <<", ">>", ">>>", "; >>> and <<<"}),
               BlockRecord("p", "", Fields("1"), ".ahk", {"<<<<"}), EndRecord()}),
         {}},
        {"\">>\" as the free line of a record without a script",
         Join({Header(), Record("p", "", Fields("1"), ".ahk", ">>"), Key(), EndRecord()}),
         {}},
    };
    // The number of faults is asserted before the loop, so that the loop can index both lists; the
    // faults must also come in this order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are parsed with the default first line; these cases assume the header leaves
        // the first record at index 15.
        const std::vector<KeyFileFault> faults = KeyRecordFaults(ParseKeyRecords(c.lines), c.lines);
        ASSERT_EQ(faults.size(), c.faults.size());
        for (size_t i = 0; i < faults.size(); ++i) {
            EXPECT_EQ(faults[i].line, c.faults[i].line) << i;
            EXPECT_EQ(faults[i].message, c.faults[i].message) << i;
            EXPECT_NE(faults[i].why.find(c.faults[i].why), std::string::npos)
                << i << ": " << faults[i].why;
        }
    }
}

// A reading that runs out of lines names the mistyped marker that led it there.
TEST(ParseKeyRecords, AReadingThatRunsOutNamesTheMarkerThatLedItAstray) {
    // When a slip leaves the reading without lines, ParseKeyRecords throws instead of returning
    // records. The error's what() is always the fixed MsgRecordsFailed, and Detail() names the
    // near miss and the line it is on.
    struct Case {
        const char* what;
        Lines lines;
        std::string detail; // a part of it
    } cases[] = {
        {"\">>\": the script's lines read as records until the file ends",
         [] {
             Lines l = Join({Header(), BlockRecord("p", "", Fields("1"), ".ahk", {"a", "b", "c"}),
                             EndRecord()});
             l[First + 5] = ">>";
             return l;
         }(),
         "; key 1's script does not start, line 21 of the key file: \">>\" is not \">>>\""},
        {"\"<<\" in the last key: its script takes in the end record",
         [] {
             Lines l = Join({Header(), Key(), Key(), EndRecord()});
             l[Second + 7] = "<<";
             return l;
         }(),
         "; key 2's script does not end, line 32 of the key file: \"<<\" is not \"<<<\", so the "
         "script runs on to the \"<<<\" on line 41 of the key file"},
        {"\"<<\" at the end of the start script",
         [] {
             Lines l = Join({Header(), Key(), EndRecord()});
             // Here Second is where the end record starts, so this replaces the "<<<" of its start
             // script, at index 31; the end record is named key 2.
             l[Second + 7] = "<<";
             return l;
         }(),
         "has no \"<<<\"; key 2's script does not end, line 32 of the key file: \"<<\" is not "
         "\"<<<\", so the script runs on to the end of the file"},
        {"no marker to blame", Join({Header(), Key()}), "before the end record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseKeyRecords(c.lines);
            ADD_FAILURE() << "no error";
        } catch (const KeyFileError& e) {
            EXPECT_STREQ(e.what(), MsgRecordsFailed);
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
        }
    }
}

TEST(FaultsBoxText, EveryFaultWithItsLineAsManyAsFit) {
    const std::vector<KeyFileFault> faults = {
        {4, "error, in prog.", ", value 6 (AutoHide): \"l\" is not a number"},
        {18, "error, key 1 cannot be built", ": its fields line holds 3 values"},
        {28, "error, key 2 cannot be built", ", value 11: shape kind 7: 1 to 6"},
    };
    EXPECT_EQ(FaultText(faults[1], "/k/Keys.txt"),
              "error, key 1 cannot be built\nline 19 of \"/k/Keys.txt\": its fields line holds 3 "
              "values");
    EXPECT_EQ(FaultsBoxText(faults, "/k/Keys.txt", 1000),
              "error, in prog.\nline 5 of \"/k/Keys.txt\", value 6 (AutoHide): \"l\" is not a "
              "number\n\nerror, key 1 cannot be built\nline 19 of \"/k/Keys.txt\": its fields "
              "line holds 3 values\n\nerror, key 2 cannot be built\nline 29 of \"/k/Keys.txt\", "
              "value 11: shape kind 7: 1 to 6");
    // Too many to fit: the first ones whole, and a count of the others.
    const std::string cut = FaultsBoxText(faults, "/k/Keys.txt", 200);
    // With 200 characters only the first fault fits beside the closing count, so the other two are
    // counted rather than cut part-way.
    EXPECT_LE(cut.size(), 200u);
    EXPECT_TRUE(cut.starts_with("error, in prog.\nline 5 of")) << cut;
    EXPECT_TRUE(cut.ends_with("\n\nand 2 more: the log (standard error) names every fault")) << cut;
}
