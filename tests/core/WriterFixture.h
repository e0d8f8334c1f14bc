#pragma once
// A key set of every shape kind, read from bytes with CR LF line ends and bytes above 127,
// with its scene objects built, and the text the writer should give back for it.
#include "core/FieldList.h"
#include "core/KeyFileHeader.h"
#include "core/KeyFileReader.h"
#include "core/KeyFileText.h"
#include "core/KeyFileWriter.h"
#include "core/KeyScene.h"
#include "core/KeyTable.h"
#include "core/Settings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"
#include "support/Mesh3ds.h"
#include "support/QtApp.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tolvane::test {

// Records as read and as the writer gives them back.
struct FixtureRecord {
    std::vector<std::string> in, out;
};

inline FixtureRecord Canonical(const std::string& picture, const std::string& fields,
                               const std::vector<std::string>& script = {"x"}) {
    std::vector<std::string> r{picture, "", "note \xE9\xFC", fields, ".ahk", ">>>"};
    r.insert(r.end(), script.begin(), script.end());
    r.push_back("<<<");
    r.push_back("");
    return {r, r};
}

inline const char* Pic = "1 pictures\\red.png";
inline const char* FixtureSettings =
    "center,top,300,200,230,0,right,bottom,60,40,ab,0,0,1,-250,300,1000,1,0,1,0,5,1,100,1,0;"
    "[camX],[CamY],[CamZ],[borderless],[showmenu],[ShowAxis],[Only for TouchScreen - "
    "PosMousePointerRespons 0 to 1000],[Volume 0 to 10],[ShowHint],[Zoom Cam Scale],"
    "[FolowToTheMousePointer],[PinShowmenu]";

inline std::vector<FixtureRecord> FixtureRecords() {
    std::vector<FixtureRecord> r;
    r.push_back(Canonical(Pic,
                          "a,100,200,-300,150,50,128,12.5,30,-45,1,0,0,0,0,,,3,2;"
                          "[XTiles],[YTiles]",
                          {"MsgBox \xA0\xB0", "", "; comment"}));
    r.push_back(Canonical(Pic, "b,0,0,0,200,200,51,0,0,0,2,0,0,0,0,,,25,75,30,270;"
                               "[InnerRadius],[OuterRadius],[StartAngle],[SweepAngle]"));
    // An empty block is kept as a block of one empty line.
    r.push_back(Canonical(Pic, "c,10,20,30,40,50,60,0,0,0,3,0,0,0,0,,;", {}));
    r.back().out.insert(r.back().out.begin() + 6, "");
    r.push_back(Canonical(Pic, "d,0,0,0,100,100,100,0,0,0,4,0,0,0,0,,;"));
    r.push_back(Canonical(Pic, "e,0,0,0,100,300,100,0,0,0,5,0,0,0,0,,,20,60;"
                               "[TopRadius],[BottomRadius]"));
    r.push_back(Canonical(Pic, "f,0,0,0,5000,20000,10000,0,0,0,6,0,0,0,0,,,2,1 pictures\\"
                               "square.3ds;[1=pmFill,2=pmLines,3=pmPoints],[colourfile "
                               "lokated in directory (1 picture/)]"));
    // Kept as stored: a shape kind that builds nothing, and a key without picture and sound.
    r.push_back(Canonical(Pic, "g,1.5,0,0,100,100,100,0,0,0,7,0,0,0,0,,; own \xFF"));
    r.push_back(Canonical("", "h, 7 ,8"));
    // Read without a block: written with a block of one empty line.
    FixtureRecord plain;
    plain.in = {Pic, "", "", "i,1,2,3,100,100,100,0,0,0,3,0,0,0,0,,;", ".ahk", "skipped"};
    plain.out = {Pic, "",    "", "i,1,2,3,100,100,100,0,0,0,3,0,0,0,0,,;", ".ahk", ">>>",
                 "",  "<<<", ""};
    r.push_back(plain);
    // A rounded number and a short line come back in the writer's form.
    FixtureRecord rounded;
    rounded.in = {Pic, "", "", "j,100.4,0,0,100,100,100,0,0,0,4,", ".ahk", ">>>", "y", "<<<", ""};
    rounded.out = rounded.in;
    rounded.out[3] = "j,100,0,0,100,100,100,0,0,0,4,,,,,,;";
    r.push_back(rounded);
    return r;
}

inline std::vector<std::string> FixtureHeader() {
    return {"qb - Tolvane 1.0",
            "free \xB0 1",
            "free 2",
            "",
            FixtureSettings,
            "free 5",
            "free 6",
            "free 7",
            "/tmp/work",
            "free 9",
            "free 10",
            "free 11",
            "c:\\old\\AutoHotkey.exe",
            "free 13",
            "free 14"};
}

inline FixtureRecord FixtureEnd() {
    return Canonical("1 pictures\\none", "x,0,0,0,0,0,0,0,0,0,0;", {"start \xE4"});
}

inline constexpr const char* FoundInterpreter = "/usr/bin/tolvane-ahk";

// Screen 1000 x 800, work area bottom 760: the fixture's boxes sit on their words.
inline ScreenInfo FixtureScreen() {
    ScreenInfo s;
    s.width = 1000;
    s.height = 800;
    s.readWorkArea = [] { return WorkArea{0, 0, 1000, 760}; };
    return s;
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        std::filesystem::create_directories(place.root / "1 pictures");
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QString::fromStdString((place.root / "1 pictures/red.png").string())));
        testing_3ds::WriteSquare(place.root / "1 pictures" / "square.3ds");
        CreateNewFlag = 0;
        Settings.Clear();
    }

    // Writes the fixture as a CR LF file, reads it back as start-up does, and returns the
    // text the writer should give for it unchanged.
    std::vector<std::string> ReadFixture() {
        std::vector<std::string> file = FixtureHeader(), expected = FixtureHeader();
        expected[InterpreterLineIndex] = FoundInterpreter;
        std::vector<FixtureRecord> records = FixtureRecords();
        records.push_back(FixtureEnd());
        for (const FixtureRecord& r : records) {
            file.insert(file.end(), r.in.begin(), r.in.end());
            expected.insert(expected.end(), r.out.begin(), r.out.end());
        }
        std::string bytes;
        for (const std::string& line : file)
            bytes += line + "\r\n";
        keyFile = place.root / "Keys.txt";
        std::ofstream(keyFile, std::ios::binary) << bytes;
        ReadKeyFile();
        return expected;
    }

    void ReadKeyFile() {
        ResetKeyTable();
        std::optional<std::vector<std::string>> lines = LoadKeyFileLines(keyFile);
        ASSERT_TRUE(lines);
        ReadLines(*lines, false);
    }

    // Reads `lines` into a new scene as start-up does: header blocks, settings, window boxes
    // and the key records. With `startHidden`, the settings' start-hidden groups are hidden.
    void ReadLines(const std::vector<std::string>& lines, bool startHidden) {
        scene = std::make_unique<scene::Scene>();
        keyParent = scene->Root().AddNew<scene::DummyCube>("GLDummyCube1");
        StoreHeaderBlocks(lines, FoundInterpreter);
        Settings.Load(ParseFieldList(lines[SettingsLineIndex]));
        ScreenInfo screen = FixtureScreen();
        WorkArea area;
        ASSERT_FALSE(ResolvePositionWords(Settings, WindowBox::Expanded, screen, area));
        ASSERT_FALSE(ResolvePositionWords(Settings, WindowBox::Collapsed, screen, area));
        KeySceneContext sceneContext{
            keyParent, startHidden ? Settings.Text(Setting::StartHiddenGroups) : "", place.root};
        KeyReaderContext context;
        context.workDir = place.FreshWorkDir();
        context.keySetName = "Keys";
        context.buildKeyObject = [sceneContext](int k, const ParsedFieldRow& f,
                                                const std::string& picture) {
            BuildKeyObject(k, f, picture, sceneContext);
        };
        ReadKeyRecords(lines, context);
    }

    // The writer's input as the fixture's settings left it.
    static KeyWriterInput Input() {
        KeyWriterInput in;
        in.cameraX = -2.5;
        in.cameraY = 3;
        in.cameraZ = 10;
        in.volume = 5;
        in.transparency = 230;
        in.screen = FixtureScreen();
        return in;
    }

    TempPlace place;
    std::unique_ptr<scene::Scene> scene;
    scene::DummyCube* keyParent = nullptr;
    std::filesystem::path keyFile;
};

} // namespace tolvane::test
