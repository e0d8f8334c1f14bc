/*
 * Checks how a Cell reads and converts its text, and that the global key table throws
 * std::out_of_range for indexes outside 1 to 2000 for keys and 1 to 100 for fields, and sorts key
 * numbers against RecordCount.
 */
#include "core/Cell.h"
#include "core/KeyTable.h"

#include <gtest/gtest.h>

using namespace tolvane;

// Number texts; how they read under a decimal-comma locale is KeyTableLocaleTest's.
TEST(Cell, ConvertsWithDecimalPoint) {
    struct Case {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {"-20", -20},
        {" 7 ", 7},
        {"+3", 3},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.5x", std::nullopt},
        {"nan", std::nullopt},
        {"+-3", std::nullopt},
        {"+", std::nullopt},
        {"1e3", 1000},
    };
    // TryNumber gives nullopt rather than throwing; "1,5" fails because only a point marks
    // decimals, and "1e3" shows that an exponent is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.text).TryNumber(), c.value) << c.text;
    EXPECT_EQ(FormatNumber(1.5), "1.5");
    EXPECT_EQ(FormatNumber(-250), "-250");
}

TEST(Cell, EmptyTextAndNumberCells) {
    EXPECT_TRUE(Cell().IsEmpty());
    EXPECT_THROW(Cell().Number(), ConversionError);
    EXPECT_THROW(Cell("x").Number(), ConversionError);
    EXPECT_EQ(Cell("0012").Text(), "0012"); // text kept as read
    EXPECT_EQ(Cell(12.0).Text(), "12");
    EXPECT_EQ(Cell("12").Number(), Cell(12.0).Number());
    EXPECT_EQ(Cell("2.5").Integer(), 2);
    // 2.5 gives 2 and -3.5 gives -4, which fits both rounding down and rounding halves to even; a
    // value outside int, such as 1e30 or -3e9, throws.
    EXPECT_EQ(Cell("-3.5").Integer(), -4);
    EXPECT_THROW(Cell("1e30").Integer(), ConversionError);
    EXPECT_THROW(Cell(-3e9).Integer(), ConversionError);
}

TEST(KeyTable, IndexesAreChecked) {
    ResetKeyTable();
    KeyFields(1, 1) = Cell("a");
    KeyFields(2000, 100) = Cell(5.0);
    EXPECT_EQ(KeyFields(1, 1).Text(), "a");
    EXPECT_THROW(KeyFields(0, 1), std::out_of_range);
    EXPECT_THROW(KeyFields(2001, 1), std::out_of_range);
    EXPECT_THROW(KeyFields(1, 101), std::out_of_range);
    EXPECT_THROW(KeyLines(-1, LinePicture), std::out_of_range);
    EXPECT_THROW(KeySoundNames[2001], std::out_of_range);
    // With RecordCount 3, keys 1 and 2 are both ordinary and record keys, key 3 is only a record
    // key, and 0, 4 and -7 are neither.
    RecordCount = 3; // two ordinary keys and the EndRecord
    const std::pair<int, std::pair<bool, bool>> keys[] = {
        {0, {false, false}}, {1, {true, true}},   {2, {true, true}},
        {3, {false, true}},  {4, {false, false}}, {-7, {false, false}}};
    for (auto [k, want] : keys) {
        EXPECT_EQ(IsOrdinaryKey(k), want.first) << k;
        EXPECT_EQ(IsRecordKey(k), want.second) << k;
    }
    ResetKeyTable();
    EXPECT_TRUE(KeyFields(2000, 100).IsEmpty());
}
