// The values every start writes, read back from a temporary hive, and restart.ahk's bytes.
#include "core/RegistryDefaults.h"
#include "core/FieldList.h"
#include "core/KeyFileReader.h"
#include "core/RestartScript.h"
#include "core/ScriptEscape.h"
#include "support/KeyFileFixture.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;

namespace {

// One expected registry value: the key it sits in, relative to the key set's key, its name, and
// its type. A DWORD's value is kept as signed decimal text, so it can be compared with the text of
// the stored number.
struct Row {
    std::string subKey; // below the key set's key; "*" for the global key
    std::string name;
    bool isDword;
    std::string value;
};

// Every value of one start of key set "Demo" with one key, in the order written.
std::vector<Row> ExpectedRows(const std::string& programPath) {
    // The first 28 rows, in write order: the expanded and collapsed window boxes with the texts
    // the fixture's settings line gives, one key hint per key, the global screen size, five
    // LoadMultiPicture sub-keys, and the unnumbered group and command values.
    std::vector<Row> rows = {
        {"\\PosWindow\\MainMaxWindow", "left", false, "center"},
        {"\\PosWindow\\MainMaxWindow", "top", false, "top"},
        {"\\PosWindow\\MainMaxWindow", "width", false, "300"},
        {"\\PosWindow\\MainMaxWindow", "height", false, "200"},
        {"\\PosWindow\\MainMaxWindow", "StartAuto", true, "0"},
        {"\\PosWindow\\MainMinWindow", "left", false, "right"},
        {"\\PosWindow\\MainMinWindow", "top", false, "bottom"},
        {"\\PosWindow\\MainMinWindow", "width", false, "60"},
        {"\\PosWindow\\MainMinWindow", "height", false, "40"},
        {"\\PosWindow\\MainMinWindow", "StartAuto", true, "0"},
        {"\\KeyHintText", "1", false, "key 1"},
        {"*", "ScreenWidth", true, "1920"},
        {"*", "ScreenHeight", true, "1080"},
        {"\\LoadMultiPicture", "0Auto", true, "0"},
        {"\\LoadMultiPicture\\2", "0Auto", true, "0"},
        {"\\LoadMultiPicture\\3", "0Auto", true, "0"},
        {"\\LoadMultiPicture\\4", "0Auto", true, "0"},
        {"\\LoadMultiPicture\\5", "0Auto", true, "0"},
        {"", "path", false, programPath},
        {"", "Hidegroup", false, "x"},
        {"", "HidegroupAuto", true, "0"},
        {"", "Showgroup", false, "x"},
        {"", "ShowgroupAuto", true, "0"},
        {"", "HideKey", false, "0[1;40]"},
        {"", "ShowKey", false, "0[1;40]"},
        {"", "MoveKey", false, "0[1;40;0;100;100] //x;y;z"},
        {"", "SizeKey", false, "0[1;40;100;100;255] //width;height;dept or Tranparency=0 to 255"},
        {"", "TurnKey", false, "0[1;40;0;50;0] //rollAngle;pitchAngle;turnAngle"},
    };
    // Keys 2 to 5 repeat the five command values, each with the number appended: 4 x 5 = 20 rows.
    // Their size and turn comments are capitalised, unlike key 1's, and every comparison is
    // byte-exact.
    for (std::string n : {"2", "3", "4", "5"}) {
        rows.push_back({"", "HideKey" + n, false, "0[1;40]"});
        rows.push_back({"", "ShowKey" + n, false, "0[1;40]"});
        rows.push_back({"", "MoveKey" + n, false, "0[1;40;0;100;100] //x;y;z"});
        rows.push_back({"", "SizeKey" + n, false,
                        "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255"});
        rows.push_back(
            {"", "TurnKey" + n, false, "0[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle"});
    }
    // The camera texts match the ones Input sets. This lets the entries built from Input line up
    // with these rows. The 23 rows here bring the total to 28 + 20 + 23 = 71.
    std::vector<Row> tail = {
        {"\\Cam", "CamPosX", false, "-250"},
        {"\\Cam", "CamPosY", false, "300"},
        {"\\Cam", "CamPosZ", false, "1000"},
        {"\\Cam", "CamPosAuto", true, "0"},
        {"\\Cam", "ZoomCamScale", false, "0"},
        {"\\Cam", "ZoomCamScaleAuto", true, "0"},
        {"", "Hidewindow", true, "3"},
        {"", "AutohotkeySuspend", false, "{f11}"},
        {"", "QuitAutohotkeySendkey", false, "^+!q"},
        {"", "Sendkey", false, "test"},
        {"", "SendkeyAuto", true, "0"},
        {"", "ShowDesignModus", true, "0"},
        {"", "ShowMoveModus", true, "0"},
        {"", "SoundOn", true, "0"},
        {"", "SoundOff", true, "0"},
        {"", "AutoHide", true, "3"},
        {"", "ShowInTaskbar", true, "3"},
        {"", "AlwaysOnTop", true, "3"},
        {"", "BorderLess", true, "3"},
        {"", "ShowMenu", true, "3"},
        {"", "IdleModus", true, "3"},
        {"", "ShowAxis", true, "3"},
        {"", "ShowHint", true, "3"},
    };
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

// The defaults input built by hand, with the same screen size, program path and camera texts that
// the expected rows hold. RegistryDefaultEntries of it should give the rows that follow the hints.
RegistryDefaultsInput Input(const std::string& name, const std::string& path) {
    RegistryDefaultsInput in;
    in.keySetName = name;
    in.screenWidth = 1920;
    in.screenHeight = 1080;
    in.programPath = path;
    in.camPosX = "-250";
    in.camPosY = "300";
    in.camPosZ = "1000";
    return in;
}

// Start-up's registry writes for a key set with one key, in start-up's order, from the
// fixture's settings line.
void WriteStart(const TempPlace& place, const std::string& name, const std::string& path) {
    // The order matters and is checked against the entry lists. First come both window-box copies
    // from the settings, then the key records (which write the hint), then the defaults.
    SettingsTable settings;
    settings.Load(ParseFieldList(SettingsLine));
    WriteWindowBoxCopy(name, settings, WindowBox::Expanded);
    WriteWindowBoxCopy(name, settings, WindowBox::Collapsed);
    KeyReaderContext context;
    context.workDir = place.FreshWorkDir();
    context.keySetName = name;
    // A key file with a single record, so only key 1 gets a KeyHintText value.
    ReadKeyRecords(Join({Header(), Record("1 pictures\\key 1.png", "", "a;", ".ahk"), EndRecord()}),
                   context);
    // The 1920 x 1080 given here is what the ScreenWidth and ScreenHeight rows expect.
    WriteRegistryDefaults(DefaultsInputFrom(name, settings, 1920, 1080, path));
}

// "*" selects the global key. Any other sub-key, including the empty one, is appended to the
// key-set key. For example, ("Demo", "\\Cam") gives "software\\qtolvane 1.0\\Demo\\Cam".
std::string Key(const std::string& set, const std::string& subKey) {
    return subKey == "*" ? std::string(GlobalKey) : KeySetKey(set) + subKey;
}

// Reads each row back from HKEY_CURRENT_USER. A missing value stops this helper at once, because v
// would hold nothing to compare. A DWORD goes through int32_t, so a value above 0x7FFFFFFF would
// print as a negative number.
void ExpectRows(const std::string& set, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        RegValue v;
        ASSERT_TRUE(RegQueryValue(Key(set, r.subKey), r.name, v, HKEY_CURRENT_USER))
            << set << r.subKey << " " << r.name;
        if (r.isDword) {
            EXPECT_EQ(v.type, RegType::Dword) << r.name;
            EXPECT_EQ(std::to_string(static_cast<int32_t>(v.dword)), r.value) << r.name;
        } else {
            EXPECT_EQ(v.type, RegType::Sz) << r.name;
            EXPECT_EQ(v.text, r.value) << r.name;
        }
    }
}

} // namespace

TEST(RegistryDefaults, The71ValuesInOrderAndExactly) {
    TempPlace place;
    const std::vector<Row> rows = ExpectedRows("/opt/keys/Demo");
    // 28 fixed rows + 20 for keys 2 to 5 + 23 tail rows = 71. A miscount here fails before
    // anything is written.
    ASSERT_EQ(rows.size(), 71u);
    WriteStart(place, "Demo", "/opt/keys/Demo");
    ExpectRows("Demo", rows);

    // The order written: the window boxes, then (after the hints) the defaults.
    std::vector<std::string> written, expected;
    // Joins the entry lists of the two boxes and the defaults into "key|name|value" strings. A
    // DWORD prints as its number and a string as its text, so both sides compare as plain strings.
    for (const auto& box :
         {WindowBoxEntries("Demo", WindowBox::Expanded, {"center", "top", "300", "200"}),
          WindowBoxEntries("Demo", WindowBox::Collapsed, {"right", "bottom", "60", "40"}),
          RegistryDefaultEntries(Input("Demo", "/opt/keys/Demo"))})
        for (const RegistryEntry& e : box)
            written.push_back(e.keyPath + "|" + e.valueName + "|" +
                              (e.type == RegType::Dword ? std::to_string(e.dword) : e.text));
    // The hint rows are skipped, because none of the entry lists above produces them; the key
    // reader writes them.
    for (const Row& r : rows)
        if (r.subKey != "\\KeyHintText")
            expected.push_back(Key("Demo", r.subKey) + "|" + r.name + "|" + r.value);
    EXPECT_EQ(written, expected);
    // The hive keeps the write order of the key set's own values.
    std::vector<std::string> listed, own;
    // Only the key set's own key is listed, so only rows with an empty sub-key are compared. Their
    // listed order must equal their write order.
    for (const RegValue& v : RegListValues(KeySetKey("Demo"), HKEY_CURRENT_USER))
        listed.push_back(v.name);
    for (const Row& r : rows)
        if (r.subKey.empty())
            own.push_back(r.name);
    EXPECT_EQ(listed, own);

    // Values of an earlier start that the table does not name stay; pending commands reset.
    RegWriteString(KeySetKey("Demo"), "HideKey", "1[1;40]", HKEY_CURRENT_USER);
    RegWriteString(KeySetKey("Demo"), "Extra", "kept", HKEY_CURRENT_USER);
    WriteStart(place, "Demo", "/opt/keys/Demo");
    EXPECT_EQ(RegReadString(KeySetKey("Demo"), "HideKey", HKEY_CURRENT_USER), "0[1;40]");
    EXPECT_EQ(RegReadString(KeySetKey("Demo"), "Extra", HKEY_CURRENT_USER), "kept");
}

TEST(RegistryDefaults, TwoKeySetsKeepTheirValuesApart) {
    TempPlace place;
    WriteStart(place, "Alpha", "/a/Alpha");
    // Written after Alpha's start, so the check below shows that the start of "My Set" left
    // Alpha's values untouched.
    RegWriteString(KeySetKey("Alpha"), "MoveKey", "1[2;3;0;0;0]", HKEY_CURRENT_USER);
    WriteStart(place, "My Set", "/k/My Set");
    EXPECT_EQ(RegReadString(KeySetKey("Alpha"), "path", HKEY_CURRENT_USER), "/a/Alpha");
    EXPECT_EQ(RegReadString(KeySetKey("Alpha"), "MoveKey", HKEY_CURRENT_USER), "1[2;3;0;0;0]");
    // A name with blanks keeps them in every key path.
    EXPECT_TRUE(RegKeyExists("software\\qtolvane 1.0\\My Set\\PosWindow\\MainMinWindow",
                             HKEY_CURRENT_USER));
    // The second set gets the full 71 values of its own, with its own path.
    ExpectRows("My Set", ExpectedRows("/k/My Set"));
}

TEST(RegistryDefaults, CameraEntriesMustBeNumbers) {
    // Empty text, a word, and the numeric text "1e20" must each be refused with ConversionError,
    // not written.
    for (const char* bad : {"", "abc", "1e20"}) {
        RegistryDefaultsInput in = Input("Demo", "/p");
        in.camPosY = bad;
        EXPECT_THROW(RegistryDefaultEntries(in), ConversionError) << bad;
    }
    RegistryDefaultsInput in = Input("Demo", "/p");
    in.camPosX = "12.5"; // halves go to the even neighbour
    auto entries = RegistryDefaultEntries(in);
    auto camX = std::find_if(entries.begin(), entries.end(),
                             [](const RegistryEntry& e) { return e.valueName == "CamPosX"; });
    ASSERT_NE(camX, entries.end());
    // The camera value is stored as text of the rounded integer: 12.5 becomes "12".
    EXPECT_EQ(camX->text, "12");
}

// Each script is three CRLF lines. The key-set name is escaped by putting a backtick before each
// of , % ` and ;, so "a,b%c`d;e" becomes "a`,b`%c``d`;e". The prefix holds none of these and stays
// as it is.
TEST(RestartScript, BytesForOrdinaryAndEscapedNames) {
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"Demo",
         "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Demo,quit,1 ;quit "
         "prog\r\n"
         "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\Demo,path ;restart prog\r\n"
         "run %OutputVar%\r\n"},
        {"My Set", "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\My Set,quit,1 "
                   ";quit prog\r\n"
                   "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\My Set,path "
                   ";restart prog\r\n"
                   "run %OutputVar%\r\n"},
        {"a,b%c`d;e", "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane "
                      "1.0\\a`,b`%c``d`;e,quit,1 ;quit prog\r\n"
                      "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane "
                      "1.0\\a`,b`%c``d`;e,path ;restart prog\r\n"
                      "run %OutputVar%\r\n"},
    };
    for (const auto& c : cases) {
        // A new place for each case, because an existing restart.ahk is refused, as the checks
        // below show.
        TempPlace place;
        WriteRestartScript(OpenWorkDir(place.workDir), c.name);
        EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "restart.ahk"), c.expected) << c.name;
    }
    EXPECT_EQ(EscapeScriptText("plain name 1.0"), "plain name 1.0");

    // It is created new in the work directory start-up made: a file already there (which only
    // someone else can have put there) is refused and kept, as is a directory that is not there.
    TempPlace place;
    // The earlier file is longer than any script, so even a partial overwrite would change its
    // bytes. The last check expects them unchanged.
    const std::string earlier = "an earlier, longer file\n\n\n\n\n\n\n\n\n\n";
    std::ofstream(place.workDir / "restart.ahk") << earlier;
    // A file already present and a directory that does not exist give the same KeyFileError text.
    // Any other exception escapes the catch and fails the test.
    for (const std::filesystem::path& dir : {place.workDir, place.root / "missing"}) {
        try {
            WriteRestartScript(OpenWorkDir(dir), "Demo");
            ADD_FAILURE() << "no error for " << dir;
        } catch (const KeyFileError& e) {
            EXPECT_STREQ(e.what(), "error, in prog or can not find picture file");
        }
    }
    EXPECT_EQ(TempPlace::ReadBytes(place.workDir / "restart.ahk"), earlier);
}
