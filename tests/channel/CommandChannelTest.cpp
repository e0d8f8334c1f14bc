// The command texts scripts write: the parse into a block that lives between commands, the
// number conversions in the user's format, and the trigger and setting conventions.
#include "CommandInvariants.h"
#include "support/RegTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace tolvane {
namespace {

using Fields = std::map<int, std::string>; // the slots a row changes; the rest keep "old<i>"

// One expected parse: the text, whether it counts as pending, the body the parse keeps, and the
// slots it writes with their texts; every slot missing from `fields` must still hold its marker
// afterwards.
struct ParseRow {
    const char* what;
    std::string value;
    bool pending;
    std::string body;
    Fields fields;
};

// The marker test::MarkedBlock puts in slot i before each parse, so a slot that still holds it was
// left untouched.
std::string old(int i) {
    return "\x01old" + std::to_string(i);
}

// Only a text whose first character is '1' is pending, and only then is anything written: the body
// is the text from its third character on, and each ';' or ']' ends a field, while a body with no
// separator writes just "1" into slot 1. For example "1[3;5" gives body "3;5" and only slot 1 =
// "3", since "5" has no separator after it.
TEST(ParseStringCommand, FillsOnlyWhatTheCommandGives) {
    // The text is 6 + 250 + 3 = 259 characters; only the first 255 count, so the body is 253
    // characters, ";9]" is cut off and just two separators remain.
    const std::string longValue = "1[1;2;" + std::string(250, 'x') + ";9]";
    const ParseRow rows[] = {
        {"idle form", "0[1;40]", false, "", {}},
        {"empty value", "", false, "", {}},
        {"flag not first", " 1[1;2]", false, "", {}},
        {"registry fallback", "99999", false, "", {}},
        {"range", "1[1;40]", true, "1;40]", {{1, "1"}, {2, "40"}}},
        {"comment split into fields",
         "1[1;40;0;100;100] //x;y;z",
         true,
         "1;40;0;100;100] //x;y;z",
         {{1, "1"}, {2, "40"}, {3, "0"}, {4, "100"}, {5, "100"}, {6, "] //x"}, {7, "y"}}},
        {"no closing bracket", "1[3;5", true, "3;5", {{1, "3"}}},
        {"empty body", "1[", true, "", {{1, "1"}}},
        {"flag alone", "1", true, "", {{1, "1"}}},
        {"empty fields", "1[;;]", true, ";;]", {{1, ""}, {2, ""}, {3, ""}}},
        {"brackets begin the next field",
         "1[a]b]c;d",
         true,
         "a]b]c;d",
         {{1, "a"}, {2, "]b"}, {3, "]c"}}},
        {"second character unread", "1x7;8]", true, "7;8]", {{1, "7"}, {2, "8"}}},
        {"eleventh field and later dropped",
         "1[1;2;3;4;5;6;7;8;9;10;11;12]",
         true,
         "1;2;3;4;5;6;7;8;9;10;11;12]",
         {{1, "1"},
          {2, "2"},
          {3, "3"},
          {4, "4"},
          {5, "5"},
          {6, "6"},
          {7, "7"},
          {8, "8"},
          {9, "9"},
          {10, "10"}}},
        {"only 255 characters count",
         longValue,
         true,
         longValue.substr(2, 253),
         {{1, "1"}, {2, "2"}}},
    };
    // Each row parses into a fresh marked block, so a slot or body the row leaves out shows up as
    // the marker.
    for (const ParseRow& r : rows) {
        SCOPED_TRACE(r.what);
        CommandArgs b = test::MarkedBlock();
        // ASSERT rather than EXPECT, so a wrong pending flag stops the row before the body and
        // field checks, which depend on it.
        ASSERT_EQ(ParseStringCommand(r.value, b), r.pending);
        // A text that is not pending must leave even the body as its marker.
        EXPECT_EQ(b.body, r.pending ? r.body : test::MarkedBlock().body);
        // Slots are numbered from 1 up to CommandFieldSlots; index 0 of `field` is not checked.
        for (int i = 1; i <= CommandFieldSlots; ++i) {
            const auto it = r.fields.find(i);
            EXPECT_EQ(b.field[static_cast<std::size_t>(i)],
                      it != r.fields.end() ? it->second : old(i))
                << "field " << i;
        }
    }
}

// Random texts built from the pieces that matter to the syntax, and random bytes.
TEST(ParseStringCommand, RandomTextsKeepTheInvariants) {
    // A fixed seed gives every run the same 100000 texts, so a failure repeats with the text it
    // reports.
    std::mt19937 rng(20261214);
    // Flags, brackets, separators, the comment opener, numbers in several formats, a NUL, a high
    // byte and a long run of separators that writes more fields than there are slots.
    const std::string pieces[] = {"1",
                                  "0",
                                  "[",
                                  "]",
                                  ";",
                                  " //",
                                  "x",
                                  "12",
                                  "-3,5",
                                  "1.000",
                                  std::string(1, '\0'),
                                  "\xff",
                                  std::string(40, ';')};
    // `coin` is nonzero three times in four; `piece` spans the whole array through std::size, so a
    // new piece needs no other change.
    std::uniform_int_distribution<int> count(0, 60), piece(0, std::size(pieces) - 1), byte(0, 255),
        coin(0, 3);
    for (int n = 0; n < 100000; ++n) {
        // Three texts in four start with "1[", so most are pending and reach the field checks; the
        // rest depend on their random first character.
        std::string s = coin(rng) ? "1[" : "";
        for (int i = count(rng); i > 0; --i)
            s += coin(rng) ? pieces[piece(rng)] : std::string(1, static_cast<char>(byte(rng)));
        // An empty string means every invariant held; otherwise it names the first one that broke.
        const std::string failure = test::CommandInvariantFailure(s);
        ASSERT_EQ(failure, "") << "for the text \"" << s << "\"";
    }
}

TEST(CommandNumbers, ConvertInTheUsersFormat) {
    // The plain format takes only a point; the English one groups with commas; the German one
    // swaps the two; the French one groups with a narrow no-break space.
    const NumberFormat c{".", ""}, english{".", ","}, german{",", "."}, french{",", "\u202f"};
    struct Row {
        std::string text;
        NumberFormat format;
        std::optional<double> value;
    } rows[] = {
        {"100", c, 100},
        {" -2.5 ", c, -2.5},
        {"+7", c, 7},
        {"1e2", c, 100},
        {"1,5", c, std::nullopt},
        {"1,234.5", english, 1234.5},
        {"1,5", german, 1.5},
        {"1.5", german, 15}, // the point groups digits there
        {"-2.000", german, -2000},
        {"1,5", french, 1.5},
        {"1.5", french, 1.5}, // a point still serves where it groups nothing
        {"1\u202f000,25", french, 1000.25},
        {"", c, std::nullopt},
        {"a", c, std::nullopt},
        {"] //x", c, std::nullopt},
        {"inf", c, std::nullopt},
        {"nan", c, std::nullopt},
        {"0x10", c, std::nullopt},
        {"1e999", c, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + " with " + r.format.decimalPoint + "/" + r.format.thousandsSeparator);
        // Comparing the optionals makes std::nullopt mean the text must be refused, not converted
        // to some value.
        EXPECT_EQ(ParseCommandDecimal(r.text, r.format), r.value);
    }

    struct WholeRow {
        std::string text;
        std::optional<int> value;
    } wholes[] = {
        {"40", 40},
        {" 40 ", 40},
        {"-5", -5},
        {"+3", 3},
        {"007", 7},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"4 0", std::nullopt},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const WholeRow& r : wholes) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ParseCommandWhole(r.text), r.value);
    }
}

TEST(CommandNumbers, SlotsNeverWrittenCountAsZeroButCannotBeDivided) {
    // A default block: slots past those the parse below writes hold nothing.
    CommandArgs b;
    // The body "4;;x]" has three separators, so slot 1 = "4", slot 2 = "" and slot 3 = "x"; slot 4
    // is never written.
    ASSERT_TRUE(ParseStringCommand("1[4;;x]", b));
    const NumberFormat c;
    EXPECT_EQ(SlotWhole(b, 1), 4);
    EXPECT_THROW(SlotWhole(b, 2), CommandError); // given empty: no number
    EXPECT_THROW(SlotWhole(b, 3), CommandError);
    EXPECT_EQ(SlotWhole(b, 4), 0); // never written
    EXPECT_EQ(SlotDecimal(b, 4, c), 0);
    // A dividend refuses the zero that a never-written slot reads as, so nothing is divided by it.
    EXPECT_THROW(SlotDividend(b, 4, c), CommandError);
    EXPECT_THROW(SlotDecimal(b, 2, c), CommandError);
    // The same block parsed again now writes slots 3 and 4; slot 4 becomes a usable dividend.
    ASSERT_TRUE(ParseStringCommand("1[1;2;1e300;-3.5]", b));
    EXPECT_THROW(SlotDividend(b, 3, c), CommandError); // beyond what the scene holds
    EXPECT_EQ(SlotDividend(b, 4, c), -3.5);
}

TEST(CommandNumbers, UserFormatComesFromTheEnvironment) {
    // "C" is always there; the user's own locale is whatever this machine names.
    EXPECT_EQ(NamedNumberFormat("C"), (NumberFormat{".", ""}));
    // An unknown locale name yields no format instead of falling back to "C".
    EXPECT_EQ(NamedNumberFormat("no_SUCH.locale"), std::nullopt);
    // The machine's locale cannot be known here, so only a non-empty decimal point is checked.
    const NumberFormat user = UserNumberFormat();
    EXPECT_FALSE(user.decimalPoint.empty());
}

// Registry writes go to the hive TempHive provides.
class Conventions : public test::TempHive {};

// Only 1 and 0 act: 1 calls `on`, 0 calls `off`, and either is reset to 3; with onlyOn a 0 is
// neither acted on nor rewritten, and any other value such as 3 or 5 is left as it is.
TEST_F(Conventions, SettingCommandsActOnOneAndZeroOnly) {
    const std::string key = "software\\qtolvane 1.0\\Conventions";
    struct Row {
        int32_t before;
        bool onlyOn;
        int on, off;
        int32_t after;
    } rows[] = {
        {3, false, 0, 0, 3}, {1, false, 1, 0, 3}, {0, false, 0, 1, 3},
        {5, false, 0, 0, 5}, {0, true, 0, 0, 0},  {1, true, 1, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        RegWriteInteger(key, "ShowAxis", r.before, HKEY_CURRENT_USER);
        int on = 0, off = 0;
        PollSettingCommand(
            key, "ShowAxis", [&] { ++on; }, [&] { ++off; }, r.onlyOn);
        EXPECT_EQ(on, r.on);
        EXPECT_EQ(off, r.off);
        EXPECT_EQ(RegReadInteger(key, "ShowAxis", HKEY_CURRENT_USER), r.after);
    }
    // A missing trigger reads 99999, which is nothing to do.
    EXPECT_FALSE(TriggerSet(RegReadInteger(key, "quit", HKEY_CURRENT_USER)));
    // Of the values tried, only 1 sets a trigger; 2 and the missing-value 99999 do not.
    EXPECT_TRUE(TriggerSet(1));
    EXPECT_FALSE(TriggerSet(2));
}

} // namespace
} // namespace tolvane
