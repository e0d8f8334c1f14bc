// The writer on a key set read from a file: unchanged it gives the file back (in its own form
// where it rebuilds lines), changes made on screen reach the fields lines, copies of a range,
// refused ranges, and a decimal-comma locale.
#include "WriterFixture.h"

#include "core/KeyRecordParser.h"
#include "core/KeySave.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/scene/Actor.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>

namespace tolvane {
namespace {

using test::WriterTest;

TEST_F(WriterTest, UnchangedKeySetComesBackAsRead) {
    const std::vector<std::string> expected = ReadFixture();
    Settings.SetNumber(Setting::AlwaysOnTop, 0); // as design mode holds it
    KeyWriterOutput out = WriteKeyFileLines(Input());
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_EQ(out.lines, expected);
    for (size_t i = 0; i < std::min(out.lines.size(), expected.size()); ++i)
        ASSERT_EQ(out.lines[i], expected[i]) << "line " << i;
    EXPECT_EQ(Settings.Integer(Setting::AlwaysOnTop), 0);
    EXPECT_EQ(KeyLines(10, LineFields), "j,100,0,0,100,100,100,0,0,0,4,,,,,,;");

    // Written twice in a row gives the same text; saved and read again, the same again.
    EXPECT_EQ(WriteKeyFileLines(Input()).lines, expected);
    std::string bytes;
    for (const std::string& line : out.lines)
        bytes += line + "\r\n";
    std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << bytes;
    ReadKeyFile();
    EXPECT_EQ(WriteKeyFileLines(Input()).lines, expected);
}

TEST_F(WriterTest, ChangesOnScreenReachTheFieldsLines) {
    ReadFixture();
    struct Case {
        int key;
        std::function<void(scene::Object&)> change;
        std::string line;
    };
    const std::vector<Case> cases = {
        {1,
         [](scene::Object& o) {
             o.SetPosition(QVector3D(1.234f, -0.5f, 0.125f));
             o.SetScale(QVector3D(2.004f, 0.5f, 9));
             o.SetRollAngle(33.3f);
             o.SetPitchAngle(0.0000035f);
             o.SetTurnAngle(-90);
             o.GetMaterial().SetFrontAlpha(0.5f);
         },
         "a,123,-50,12,200,50,128,33.3,3.5e-06,-90,1,0,0,0,0,,,3,2;[XTiles],[YTiles]"},
        {2,
         [](scene::Object& o) {
             auto& d = static_cast<scene::Disk&>(o);
             d.SetInnerRadius(0.304f);
             d.SetSweepAngle(180.5f);
         },
         "b,0,0,0,200,200,51,0,0,0,2,0,0,0,0,,,30,75,30,180;[InnerRadius],[OuterRadius],"
         "[StartAngle],[SweepAngle]"},
        {3, [](scene::Object& o) { o.SetScale(QVector3D(1, 1, 0.135f)); },
         "c,10,20,30,100,100,14,0,0,0,3,0,0,0,0,,;"},
        {5, [](scene::Object& o) { static_cast<scene::Cylinder&>(o).SetBottomRadius(1); },
         "e,0,0,0,100,300,100,0,0,0,5,0,0,0,0,,,20,100;[TopRadius],[BottomRadius]"},
        {6, [](scene::Object& o) { o.SetScale(QVector3D(0.51234f, 2, 1)); },
         "f,0,0,0,5123,20000,10000,0,0,0,6,0,0,0,0,,,2,1 pictures\\square.3ds;[1=pmFill,"
         "2=pmLines,3=pmPoints],[colourfile lokated in directory (1 picture/)]"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(KeyObject(c.key), nullptr) << c.key;
        c.change(*KeyObject(c.key));
    }
    KeyWriterOutput out = WriteKeyFileLines(Input());
    ASSERT_FALSE(out.error) << *out.error;
    const std::vector<KeyRecord> records = ParseKeyRecords(out.lines);
    for (const Case& c : cases) {
        EXPECT_EQ(records.at(c.key - 1).fieldsLine, c.line) << "key " << c.key;
        EXPECT_EQ(KeyLines(c.key, LineFields), c.line);
    }
    EXPECT_EQ(static_cast<float>(KeyFields(1, ColPitchAngle).Number()), 3.5e-06f);
    EXPECT_EQ(KeyFields(1, ColPositionX).Integer(), 123);
}

TEST_F(WriterTest, SettingsLineTakesTheLiveValuesAndItsWords) {
    ReadFixture();
    KeyWriterInput in = Input();
    in.cameraX = 1.005; // 100.5 rounds to the even 100
    in.volume = 7;
    in.transparency = 99;
    Settings.SetNumber(Setting::MaxWindowLeft, 12);
    Settings.SetNumber(Setting::MinWindowTop, 0);
    KeyWriterOutput out = WriteKeyFileLines(in);
    ASSERT_FALSE(out.error);
    const std::vector<std::string> v = ParseFieldList(out.lines.at(SettingsLineIndex));
    ASSERT_GE(v.size(), 26u);
    EXPECT_EQ(v[0], "12");
    EXPECT_EQ(v[1], "top");
    EXPECT_EQ(v[4], "99");
    EXPECT_EQ(v[6], "right");
    EXPECT_EQ(v[7], "top");
    EXPECT_EQ(v[13], "1");
    EXPECT_EQ(v[14], "100");
    EXPECT_EQ(v[21], "7");

    // Half of an odd remainder is no whole pixel: the number read at start-up is written.
    Settings.SetNumber(Setting::MaxWindowWidth, 301);
    Settings.SetNumber(Setting::MaxWindowLeft, 350);
    EXPECT_EQ(ParseFieldList(WriteKeyFileLines(in).lines.at(SettingsLineIndex)).at(0), "350");
    Settings.SetNumber(Setting::MaxWindowWidth, 300);
    EXPECT_EQ(ParseFieldList(WriteKeyFileLines(in).lines.at(SettingsLineIndex)).at(0), "center");

    // A box value that is no number stops the writer with its message.
    Settings[Setting::MinWindowWidth] = Cell("wide");
    Settings.SetNumber(Setting::MinWindowLeft, 5);
    out = WriteKeyFileLines(in);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, "error, see qb file");
    EXPECT_TRUE(out.closeDesign);
    EXPECT_EQ(out.lines.size(), 4u);
}

TEST_F(WriterTest, CopiesOfARangeGoBeforeTheEndRecord) {
    ReadFixture();
    const int records = RecordCount;
    KeyWriterInput in = Input();
    in.firstKeyText = "2";
    in.lastKeyText = "3";
    in.copyCountText = "2";
    CreateNewFlag = 1;
    KeyWriterOutput out = WriteKeyFileLines(in);
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_EQ(CreateNewFlag, 0);
    EXPECT_EQ(RecordCount, records);

    std::vector<std::string> groups;
    for (const KeyRecord& r : ParseKeyRecords(out.lines))
        groups.push_back(r.fields.at(0));
    EXPECT_EQ(groups, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                                "b", "c", "b", "c", "x"}));
}

TEST_F(WriterTest, RefusedCopiesLeaveTheFlagAndCount) {
    ReadFixture();
    const int records = RecordCount; // keys 1 to 10
    struct Case {
        std::string first, last, copies;
    };
    for (const Case& c : std::vector<Case>{{"0", "2", "1"},
                                           {"3", "2", "1"},
                                           {"1", "11", "1"},
                                           {"1", "2", "0"},
                                           {"1", "10", "199"},
                                           {"x", "2", "1"},
                                           {"1", "2", "1.5"},
                                           {"1", "2", "1e30"}}) {
        KeyWriterInput in = Input();
        in.firstKeyText = c.first;
        in.lastKeyText = c.last;
        in.copyCountText = c.copies;
        CreateNewFlag = 1;
        KeyWriterOutput out = WriteKeyFileLines(in);
        ASSERT_TRUE(out.error) << c.first << ".." << c.last << " x" << c.copies;
        EXPECT_EQ(out.error->rfind("error, ", 0), 0u) << *out.error;
        EXPECT_EQ(CreateNewFlag, 1);
        EXPECT_EQ(RecordCount, records);
        EXPECT_TRUE(CheckCopyRange(c.first, c.last, c.copies));
    }
    EXPECT_FALSE(CheckCopyRange("1", "10", "198")); // 10 + 1980 records fit in 2000
}

// Digits grouped and decimals written with a comma, everywhere the program could ask.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(WriterTest, DecimalCommaLocaleChangesNothing) {
    const std::vector<std::string> expected = ReadFixture();
    KeyObject(1)->SetRollAngle(-7.25f);
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    KeyWriterOutput out = WriteKeyFileLines(Input());
    QLocale::setDefault(QLocale::c());
    std::locale::global(before);
    ASSERT_FALSE(out.error);
    std::vector<std::string> want = expected;
    want[15 + 3] = "a,100,200,-300,150,50,128,-7.25,30,-45,1,0,0,0,0,,,3,2;[XTiles],[YTiles]";
    EXPECT_EQ(out.lines, want);
}

// What the reader could not take back is refused with the writer's message, naming the key;
// nothing of the key changes.
TEST_F(WriterTest, RefusesFieldsTheReaderCouldNotTakeBack) {
    struct Case {
        const char* what;
        int key;
        std::function<void(scene::Object&)> change;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"a roll angle that is no number", 1, [](scene::Object& o) { o.SetRollAngle(NAN); }},
        {"an infinite turn angle", 4, [inf](scene::Object& o) { o.SetTurnAngle(inf); }},
        {"a position past the field range", 3,
         [](scene::Object& o) { o.SetPosition(QVector3D(3e7f, 0, 0)); }},
        {"a mesh size past the field range (ten-thousandths)", 6,
         [](scene::Object& o) { o.SetScale(QVector3D(1, 300000, 1)); }},
        {"an infinite depth", 5, [inf](scene::Object& o) { o.SetScale(QVector3D(1, 1, inf)); }},
    };
    for (const Case& c : cases) {
        ReadFixture();
        const std::string line = KeyLines(c.key, LineFields);
        c.change(*KeyObject(c.key));
        KeyWriterOutput out = WriteKeyFileLines(Input());
        ASSERT_TRUE(out.error) << c.what;
        EXPECT_EQ(out.error->rfind("error, the key file text could not be made: key " +
                                       std::to_string(c.key) + ": ",
                                   0),
                  0u)
            << c.what << ": " << *out.error;
        EXPECT_EQ(KeyLines(c.key, LineFields), line) << c.what;
    }
    // Just inside the range is written.
    ReadFixture();
    KeyObject(3)->SetPosition(QVector3D(2e7f, -2e7f, 0));
    KeyWriterOutput out = WriteKeyFileLines(Input());
    ASSERT_FALSE(out.error) << *out.error;
    EXPECT_EQ(KeyLines(3, LineFields).substr(0, 25), "c,2000000000,-2000000000,");
}

} // namespace
} // namespace tolvane

namespace tolvane {
namespace {

// "Reload" on the real windows: the editor memo gets the text, the button its caption back;
// a copy count that is no number stops it with "Wait" left on the button; "Create new Quibs"
// with a range the writer would refuse stops before anything is written.
TEST_F(WriterTest, ReloadFillsTheEditorMemo) {
    const std::vector<std::string> expected = ReadFixture();
    TForm3 design;
    TForm7 editor;
    auto* camera = scene->Root().AddNew<scene::Camera>("GLCamera1");
    camera->SetPosition(QVector3D(-2.5f, 3, 10));
    design.ScrollBar1->SetPosition(5);
    design.ScrollBar2->SetPosition(230);

    ASSERT_TRUE(KeyFileWriter(design, editor, *camera, test::FixtureScreen()));
    std::string text;
    for (const std::string& line : expected)
        text += line + "\r\n";
    EXPECT_EQ(editor.Memo1->Text(), text);
    EXPECT_EQ(design.Button5->text().toStdString(), "Reload");

    design.Edit23->SetText("two");
    EXPECT_FALSE(KeyFileWriter(design, editor, *camera, test::FixtureScreen()));
    EXPECT_EQ(design.Button5->text().toStdString(), "Wait");
    EXPECT_EQ(editor.Memo1->Text(), text); // a failed run keeps what the memo held
    ASSERT_EQ(place.messages.size(), 1u);
    EXPECT_EQ(place.messages[0].second.rfind("error, ", 0), 0u);

    const std::string before = test::TempPlace::ReadBytes(keyFile);
    SaveRestartContext context{"Keys", keyFile, {place.workDir, "/bin/true"}};
    design.Edit1->SetText("4");
    design.Edit2->SetText("3");
    design.Edit23->SetText("1");
    EXPECT_FALSE(CreateNewKeys(context, design, editor, *camera, test::FixtureScreen()));
    EXPECT_EQ(CreateNewFlag, 0);
    EXPECT_EQ(place.messages.size(), 2u);
    EXPECT_EQ(test::TempPlace::ReadBytes(keyFile), before);

    // A range that fits: copies saved into the key file, read back as new keys.
    design.Edit1->SetText("3");
    design.Edit2->SetText("5");
    design.Edit23->SetText("2");
    ASSERT_TRUE(CreateNewKeys(context, design, editor, *camera, test::FixtureScreen()));
    EXPECT_EQ(CreateNewFlag, 0);
    ReadKeyFile();
    EXPECT_EQ(RecordCount, 17); // keys 1 to 10, six copies, the end record
    for (int k = 11; k <= 16; ++k) {
        const int copied = 3 + (k - 11) % 3;
        EXPECT_EQ(KeyLines(k, LineFields), KeyLines(copied, LineFields)) << k;
        ASSERT_NE(KeyObject(k), nullptr);
        EXPECT_EQ(KeyObject(k)->Position(), KeyObject(copied)->Position());
    }
}

} // namespace
} // namespace tolvane
