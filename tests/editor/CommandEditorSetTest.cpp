// Applying the command editor to a key: Set and its checks, the script block kept in its file
// form, AutoSave, the live sliders, "Reload Save and Restart prog", and the pickers.
#include "editor/CommandEditorFixture.h"
#include "support/Mesh3ds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace tolvane;
using namespace tolvane::editor;
using tolvane::test::CommandEditorTest;
namespace fs = std::filesystem;

namespace {

// Load and then Set with nothing edited must give the key back byte for byte. For each listed key,
// the end record kEnd included, the picture, sound, script-type and script-block lines and all 21
// fields are saved before Load and compared after Button6 (Set).
TEST_F(CommandEditorTest, SetUnchangedKeepsEveryLineByteForByte) {
    // Key 7's block gets escaped high bytes, a comma, a semicolon, an empty line and a
    // tab-indented line, all ending in CRLF, so any re-encoding, trimming or line-ending change by
    // Load or Set would show.
    KeyLines(7, LineScriptBlock) = ">>>\r\n\xA0\xFF caf\xE9 ;,\r\n\r\n  indented\t\r\n<<<\r\n";
    for (int k : {1, 2, 3, 4, 5, 7, kEnd}) {
        const std::string lines[] = {KeyLines(k, LinePicture), KeyLines(k, LineSound),
                                     KeyLines(k, LineScriptType), KeyLines(k, LineScriptBlock)};
        std::vector<std::string> fields;
        for (int c = 1; c <= 21; ++c)
            fields.push_back(KeyFields(k, c).Text());
        Load(k);
        form->Button6->OnClick();
        // The streamed messages.front() is built only when the check fails, that is when messages
        // holds at least one entry.
        EXPECT_TRUE(messages.empty()) << "key " << k << ": " << messages.front().text;
        EXPECT_EQ(KeyLines(k, LinePicture), lines[0]) << k;
        EXPECT_EQ(KeyLines(k, LineSound), lines[1]) << k;
        EXPECT_EQ(KeyLines(k, LineScriptType), lines[2]) << k;
        EXPECT_EQ(KeyLines(k, LineScriptBlock), lines[3]) << k;
        for (int c = 1; c <= 21; ++c)
            EXPECT_EQ(KeyFields(k, c).Text(), fields[static_cast<size_t>(c - 1)])
                << "key " << k << " field " << c;
    }
}

// Memo5 shows the block with one empty line after "<<<". Set stores it without that line and adds
// a missing final CRLF, so ">>>\r\nSend, x\r\n<<<" becomes ">>>\r\nSend, x\r\n<<<\r\n". A block
// that is empty, lacks ">>>" first or "<<<", holds a "<<<" before its end, or ends in two or more
// empty lines is refused with "error, xxx".
TEST_F(CommandEditorTest, SetKeepsTheScriptBlockInItsFileForm) {
    const std::string before = KeyLines(7, LineScriptBlock);
    struct Case {
        std::string memo;
        std::string stored; // empty: refused, the key's script unchanged
        const char* what;
    } cases[] = {
        {">>>\r\nSend, x\r\n<<<\r\n\r\n", ">>>\r\nSend, x\r\n<<<\r\n", "as loaded"},
        {">>>\r\nSend, x\r\n<<<", ">>>\r\nSend, x\r\n<<<\r\n", "last empty line deleted"},
        {">>>\r\n<<<\r\n", ">>>\r\n<<<\r\n", "no script lines"},
        {"Send, x\r\n<<<\r\n", "", "no >>> line"},
        {">>>\r\nSend, x\r\n", "", "no <<< line"},
        {">>>\r\n<<<\r\nSend, x\r\n<<<\r\n", "", "a <<< inside would end the script early"},
        {">>>\r\nSend, x\r\n<<<\r\n\r\n\r\n", "", "more than one empty last line"},
        {"", "", "empty memo"},
    };
    // Every case starts from the same saved block and group "a", so a refused case shows as the
    // group staying "a" and a stored one as "q".
    for (const auto& c : cases) {
        KeyLines(7, LineScriptBlock) = before;
        KeyFields(7, ColKeygroup) = Cell("a");
        Load(7);
        messages.clear();
        form->Edit10->SetText("q");
        form->Memo5->SetText(c.memo);
        form->Button6->OnClick();
        if (c.stored.empty()) {
            EXPECT_EQ(Firsts(), std::vector<std::string>{"error, xxx"}) << c.what;
            EXPECT_EQ(KeyLines(7, LineScriptBlock), before) << c.what;
            // A refused block stops the whole Set: even the valid group "q" is not written.
            EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "a") << c.what << ": nothing stored";
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
            EXPECT_EQ(KeyLines(7, LineScriptBlock), c.stored) << c.what;
            EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "q") << c.what;
        }
    }
}

// Each case spoils one edit with a comma or semicolon, a number that is not whole where one is
// needed, or a key number outside 1 to 10. Set must refuse with "error, xxx" and leave the key's
// script type, group and script block as loaded.
TEST_F(CommandEditorTest, SetRefusesValuesThatWouldBreakTheKeyFile) {
    struct Case {
        int key;
        // A pointer to a TForm10 member lets one table reach a different edit per case; the loop
        // dereferences it on the live form.
        ui::Edit* TForm10::*edit;
        std::string text;
        const char* what;
    } cases[] = {
        {7, &TForm10::Edit10, "a,b", "group with a comma"},
        {7, &TForm10::Edit10, "a;", "group with a semicolon"},
        {7, &TForm10::Edit8, "x;y", "hide groups with a semicolon"},
        {7, &TForm10::Edit9, "x,y", "show groups with a comma"},
        {7, &TForm10::Edit4, "1.5", "Push>Scale not whole"},
        {7, &TForm10::Edit7, "", "RepeatKeyFreq empty"},
        {7, &TForm10::Edit3, "12a", "transparency not whole"},
        {7, &TForm10::Edit11, "2;3", "tiles not whole"},
        {2, &TForm10::Edit15, "9.5", "disk angle not whole"},
        {5, &TForm10::Edit17, "big", "radius not a number"},
        {6, &TForm10::Edit20, "a;b.3ds", "mesh path with a semicolon"},
        {7, &TForm10::Edit1, "11", "key number past the end record"},
        {7, &TForm10::Edit1, "0", "key number 0"},
        {7, &TForm10::Edit1, "seven", "key number not a number"},
    };
    for (const auto& c : cases) {
        // Loading per case resets every control from the key, so only the one spoiled edit differs
        // from the stored values.
        Load(c.key);
        messages.clear();
        const std::string group = KeyFields(c.key, ColKeygroup).Text();
        const std::string script = KeyLines(c.key, LineScriptBlock);
        // ".txt" replaces the loaded ".ahk" as a marker: if Set stored anything despite the bad
        // value, LineScriptType would no longer read ".ahk".
        form->Edit2->SetText(".txt");
        (form.get()->*c.edit)->SetText(c.text);
        form->Button6->OnClick();
        EXPECT_EQ(Firsts(), std::vector<std::string>{"error, xxx"}) << c.what;
        EXPECT_EQ(KeyLines(c.key, LineScriptType), ".ahk") << c.what << ": nothing stored";
        EXPECT_EQ(KeyFields(c.key, ColKeygroup).Text(), group) << c.what;
        EXPECT_EQ(KeyLines(c.key, LineScriptBlock), script) << c.what;
    }
}

// Set writes to the key named in Edit1, not to the loaded one: typing 8 while key 7 is shown
// copies key 7's script block and its sound line "2 sounds\click7.wav" into key 8.
TEST_F(CommandEditorTest, ATypedNumberCopiesTheShownKey) {
    Load(7);
    form->Edit1->SetText("8");
    form->Button6->OnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KeyLines(8, LineScriptBlock), KeyLines(7, LineScriptBlock));
    EXPECT_EQ(KeyLines(8, LineSound), "2 sounds\\click7.wav");
}

// Set clamps a typed value to its slider's range, moves the slider there and writes the clamped
// number back into the edit and the field. Transparency becomes the material alpha as value/255:
// 100 gives 100/255, and 300, clamped to 255, gives 1.0.
TEST_F(CommandEditorTest, SlidersFollowSetAndTheUser) {
    TForm10& f = *form;
    // A plane with Transparency 100 whose slider stands at 125.
    Load(7);
    // Signals are blocked so moving the slider to 125 does not run its handler, leaving slider and
    // Edit3 out of step before Set.
    f.ScrollBar1->blockSignals(true);
    f.ScrollBar1->setValue(125);
    f.ScrollBar1->blockSignals(false);
    f.Edit3->SetText("100");
    f.Button6->OnClick();
    EXPECT_EQ(f.ScrollBar1->Position(), 100);
    EXPECT_EQ(f.Edit3->Text(), "100");
    EXPECT_EQ(KeyFields(7, ColKeyDepth).Text(), "100");
    EXPECT_FLOAT_EQ(KeyPlanes[7]->GetMaterial().FrontAlpha(), 100.0f / 255);
    EXPECT_FLOAT_EQ(KeyPlanes[7]->GetMaterial().BackAlpha(), 100.0f / 255);
    // 300 typed: the slider stops at 255, which the handler writes back.
    f.Edit3->SetText("300");
    f.Button6->OnClick();
    EXPECT_EQ(f.ScrollBar1->Position(), 255);
    EXPECT_EQ(f.Edit3->Text(), "255");
    EXPECT_EQ(KeyFields(7, ColKeyDepth).Text(), "255");
    EXPECT_FLOAT_EQ(KeyPlanes[7]->GetMaterial().FrontAlpha(), 1.0f);
    // Tiles.
    f.Edit11->SetText("3");
    f.Button6->OnClick();
    EXPECT_EQ(KeyPlanes[7]->XTiles(), 3);
    EXPECT_EQ(KeyFields(7, ColShapeParam1).Text(), "3");

    // A disk with StartAngle 400 whose slider stands at 0.
    Load(2);
    // The start angle clamps at 360 as transparency does at 255; the outer radius 0.5 is the
    // loaded field "50" in hundredths, untouched by the angle.
    f.Edit15->SetText("400");
    f.Button6->OnClick();
    EXPECT_EQ(f.ScrollBar6->Position(), 360);
    EXPECT_EQ(f.Edit15->Text(), "360");
    EXPECT_EQ(KeyFields(2, ColShapeParam3).Text(), "360");
    EXPECT_FLOAT_EQ(KeyDisks[2]->StartAngle(), 360.0f);
    EXPECT_FLOAT_EQ(KeyDisks[2]->OuterRadius(), 0.5f);
    // The user moves the disk sliders.
    struct Case {
        ui::ScrollBar* slider;
        int position;
        ui::Edit* edit;
        int column;
        float (scene::Disk::*value)() const;
        float expected;
    } cases[] = {
        {f.ScrollBar4, 250, f.Edit13, 18, &scene::Disk::InnerRadius, 2.5f},
        {f.ScrollBar5, 400, f.Edit14, 19, &scene::Disk::OuterRadius, 4.0f},
        {f.ScrollBar6, -45, f.Edit15, 20, &scene::Disk::StartAngle, -45.0f},
        {f.ScrollBar7, 90, f.Edit16, 21, &scene::Disk::SweepAngle, 90.0f},
    };
    // Unlike setValue under blocked signals, SetPosition runs the handler, which writes the edit,
    // the field (columns 18 to 21) and the disk at once with no Set. Radii are hundredths (250
    // gives 2.5); angles are taken as they are (-45 stays -45).
    for (const auto& c : cases) {
        c.slider->SetPosition(c.position);
        EXPECT_EQ(c.edit->Text(), std::to_string(c.position));
        EXPECT_EQ(KeyFields(2, c.column).Text(), std::to_string(c.position));
        EXPECT_FLOAT_EQ((KeyDisks[2]->*c.value)(), c.expected);
    }
    // The transparency slider on a disk; on a cube it does nothing.
    f.ScrollBar1->SetPosition(51);
    // 51/255 gives the disk an alpha of exactly 0.2.
    EXPECT_EQ(KeyFields(2, ColKeyDepth).Text(), "51");
    EXPECT_FLOAT_EQ(KeyDisks[2]->GetMaterial().FrontAlpha(), 0.2f);
    // On cube key 3 the transparency handler writes nothing, so the field keeps its loaded "200".
    Load(3);
    f.ScrollBar1->SetPosition(10);
    EXPECT_EQ(KeyFields(3, ColKeyDepth).Text(), "200");
    // A number outside the set: the sliders touch no key.
    f.Edit1->SetText("1999");
    // The slider handlers go by the number in Edit1; with 1999, outside the set, they write no
    // field and raise no message.
    f.ScrollBar1->SetPosition(20);
    f.ScrollBar4->SetPosition(30);
    EXPECT_TRUE(KeyFields(1999, ColKeyDepth).IsEmpty());
    EXPECT_TRUE(KeyFields(1999, ColShapeParam1).IsEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CommandEditorTest, CylinderRadiiAreHundredths) {
    Load(5);
    form->Edit17->SetText("150");
    form->Edit18->SetText("12.5");
    form->Button6->OnClick();
    EXPECT_FLOAT_EQ(KeyCylinders[5]->TopRadius(), 1.5f);
    EXPECT_FLOAT_EQ(KeyCylinders[5]->BottomRadius(), 0.125f);
    EXPECT_EQ(KeyFields(5, ColShapeParam1).Text(), "150");
}

// A picture or mesh file that cannot be found raises its message but the rest of Set goes on. The
// group is still stored, while the picture line, or the mesh path and mode, keep their old values.
TEST_F(CommandEditorTest, AMissingPictureOrMeshKeepsTheRestOfTheSet) {
    Load(7);
    SetEditedPicturePath(*form, "1 pictures\\missing.png");
    form->Edit10->SetText("m");
    form->Button6->OnClick();
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, can not find picture file"});
    EXPECT_EQ(KeyLines(7, LinePicture), "1 pictures\\red.png") << "the key file stays loadable";
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "m");

    messages.clear();
    Load(6);
    form->Edit20->SetText("meshes\\gone.3ds");
    // Mode radio 11 is chosen to show that a failed mesh load also leaves the mode field at "1"
    // and the actor drawn filled.
    form->RadioButton11->SetChecked(true);
    form->Edit10->SetText("n");
    form->Button6->OnClick();
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, 3ds file"});
    EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), "meshes\\thing.3ds");
    EXPECT_EQ(KeyFields(6, ColShapeParam1).Text(), "1");
    EXPECT_EQ(KeyActors[6]->Mode(), scene::PolygonMode::Fill);
    EXPECT_EQ(KeyFields(6, ColKeygroup).Text(), "n");

    messages.clear();
    // Once a square mesh is written under startDir, the same edits succeed: the path, Label21 and
    // the actor's mesh all follow.
    fs::create_directories(startDir / "meshes");
    testing_3ds::WriteSquare(startDir / "meshes" / "square.3ds");
    form->Edit20->SetText("meshes\\square.3ds");
    form->Button6->OnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), "meshes\\square.3ds");
    EXPECT_EQ(form->Label21->Caption(), "meshes\\square.3ds");
    EXPECT_TRUE(KeyActors[6]->Mesh());
}

// Button29 ("L") loads the end record, number 10. Button17 then stores the memo without its empty
// last line, as Set does, and leaves the picture line as it was.
TEST_F(CommandEditorTest, TheEndRecordIsEditedWithoutASceneObject) {
    form->Button29->OnClick();
    ASSERT_EQ(form->Edit1->Text(), "10");
    form->Memo5->SetText(">>>\r\n; new start\r\n<<<\r\n\r\n");
    form->Button17->OnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KeyLines(kEnd, LineScriptBlock), ">>>\r\n; new start\r\n<<<\r\n");
    EXPECT_EQ(KeyLines(kEnd, LinePicture), "1 pictures\\none");
}

// ExtensionTest holds for a picture or sound extension, with or without a folder; names with no
// dot, ".js", an empty name and a bare folder fail.
TEST_F(CommandEditorTest, AutoSaveNeedsExtensionsAndTheShownKey) {
    struct Ext {
        std::string text;
        bool holds;
    } exts[] = {{"a.bmp", true},
                {"a.tiff", true},
                {"1 pictures\\a.jpeg", true},
                {"click.wav", true},
                {"readme", false},
                {"a.js", false},
                {"", false},
                {"1 pictures\\none", false},
                {"2 sounds\\", false}};
    for (const auto& e : exts)
        EXPECT_EQ(ExtensionTest(e.text), e.holds) << e.text;

    // AutoSave applies the form only when both edited paths pass the extension test and Edit1
    // still holds the shown number. In no case does it write key 8, even when 8 is typed.
    struct Case {
        std::string picture, sound, edit1;
        bool applied;
        const char* what;
    } cases[] = {
        {"1 pictures\\green.png", "2 sounds\\b.wav", "7", true, "png and wav"},
        {"1 pictures\\green.png", "2 sounds\\b.flac", "7", true, "flac"},
        {"1 pictures\\none", "2 sounds\\b.wav", "7", false, "no picture extension"},
        {"1 pictures\\green.png", "2 sounds\\", "7", false, "no sound"},
        {"1 pictures\\green.png", "2 sounds\\b.wav", "8", false, "another number typed"},
    };
    for (const auto& c : cases) {
        Load(7);
        // Groups are reset to "a" each round, so an applied AutoSave shows as "s".
        KeyFields(7, ColKeygroup) = Cell("a");
        KeyFields(8, ColKeygroup) = Cell("a");
        SetEditedPicturePath(*form, c.picture);
        SetEditedSoundPath(*form, c.sound);
        form->Edit10->SetText("s");
        form->Edit1->SetText(c.edit1);
        AutoSave(*ed);
        EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), c.applied ? "s" : "a") << c.what;
        EXPECT_EQ(KeyFields(8, ColKeygroup).Text(), "a") << c.what;
    }
    // "<" and ">" apply the key shown before they leave it.
    Load(7);
    form->Edit10->SetText("t");
    // ">" (Button8) runs AutoSave on key 7 before loading key 8.
    form->Button8->OnClick();
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "t");
    EXPECT_EQ(form->Edit1->Text(), "8");
    EXPECT_TRUE(messages.empty());
}

// Button9 runs AutoSave, then the reload; the fixture's reloads counts the calls and reloadResult
// is what the reload returns. A false result gives the button its caption back; a true one leaves
// "Wait".
TEST_F(CommandEditorTest, ReloadSaveRestartAppliesThenRunsTheRoad) {
    Load(7);
    form->Edit10->SetText("r");
    reloadResult = false;
    form->Button9->OnClick();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "r") << "AutoSave first";
    EXPECT_EQ(form->Button9->text().toStdString(), "Reload Save and Restart prog")
        << "a run that did not restart gives the button back";
    reloadResult = true;
    form->Button9->OnClick();
    EXPECT_EQ(form->Button9->text().toStdString(), "Wait");
}

// Button1 (picture) and Button3 (sound) take the dialog's answer from picks, with nullopt for
// cancel. A file with an extension is copied under its literal name into "1 pictures" or "2
// sounds", applied as "<folder>\<name>", and shown in full in the memo. A file already in that
// folder is applied in place. A backslash name or a missing file gives an error, and a name with
// no extension is neither copied nor applied.
TEST_F(CommandEditorTest, PickersCopyIntoTheFolderAndApply) {
    const fs::path art = dir / "art";
    struct Case {
        std::optional<std::string> chosen;
        ui::Button* TForm10::*button;
        std::string pictureLine, soundLine; // expected afterwards
        std::string copied;                 // file expected in the set, or empty
        std::string memo;                   // Memo1 or Memo3 afterwards
        std::string message;
        const char* what;
    };
    // The name holds shell command syntax that the copy must keep as literal characters; the check
    // after the loop that no file X exists in startDir goes with it.
    Picture(art / "a$(touch X).png", Qt::blue);
    Picture(art / "README", Qt::blue);
    Sound(art / "pop.wav");
    const std::string star = (art / "star.png").string();
    const Case cases[] = {
        {star, &TForm10::Button1, "1 pictures\\star.png", "2 sounds\\click7.wav",
         "1 pictures/star.png", star, "", "picture copied and applied"},
        {(art / "a$(touch X).png").string(), &TForm10::Button1, "1 pictures\\a$(touch X).png",
         "2 sounds\\click7.wav", "1 pictures/a$(touch X).png", (art / "a$(touch X).png").string(),
         "", "shell syntax copied literally"},
        {std::nullopt, &TForm10::Button1, "1 pictures\\red.png", "2 sounds\\click7.wav", "", "", "",
         "cancel"},
        {(art / "..\\..\\x.png").string(), &TForm10::Button1, "1 pictures\\red.png",
         "2 sounds\\click7.wav", "", "", "error, can not find picture file",
         "a backslash name is refused"},
        {(art / "README").string(), &TForm10::Button1, "1 pictures\\red.png",
         "2 sounds\\click7.wav", "", "", "", "no extension: nothing copied or applied"},
        {(art / "gone.png").string(), &TForm10::Button1, "1 pictures\\red.png",
         "2 sounds\\click7.wav", "", "", "error, can not find picture file", "missing file"},
        {(startDir / "1 pictures" / "green.png").string(), &TForm10::Button1,
         "1 pictures\\green.png", "2 sounds\\click7.wav", "1 pictures/green.png",
         (startDir / "1 pictures" / "green.png").string(), "", "the destination itself"},
        {(art / "pop.wav").string(), &TForm10::Button3, "1 pictures\\red.png", "2 sounds\\pop.wav",
         "2 sounds/pop.wav", (art / "pop.wav").string(), "", "sound"},
    };
    for (const auto& c : cases) {
        KeyLines(7, LinePicture) = "1 pictures\\red.png";
        KeyLines(7, LineSound) = "2 sounds\\click7.wav";
        Load(7);
        messages.clear();
        picks = {c.chosen};
        (form.get()->*c.button)->OnClick();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what << ": " << messages.front().text;
        } else {
            EXPECT_EQ(Firsts(), std::vector<std::string>{c.message}) << c.what;
        }
        EXPECT_EQ(KeyLines(7, LinePicture), c.pictureLine) << c.what;
        EXPECT_EQ(KeyLines(7, LineSound), c.soundLine) << c.what;
        if (!c.copied.empty()) {
            EXPECT_TRUE(fs::is_regular_file(startDir / c.copied)) << c.what;
        }
        // The sound picker reports into Memo3 and the picture picker into Memo1.
        ui::Memo* memo = c.button == &TForm10::Button3 ? form->Memo3 : form->Memo1;
        EXPECT_EQ(ui::ToBytes(memo->toPlainText()), c.memo) << c.what;
    }
    EXPECT_FALSE(fs::exists(startDir / "1 pictures" / "README"));
    EXPECT_FALSE(fs::exists(startDir / "X"));
    // The star is on the key at once.
    picks = {star};
    Load(7);
    form->Button1->OnClick();
    // The copied star is already the key's texture, read straight from the plane with no Set.
    EXPECT_EQ(KeyPlanes[7]->GetMaterial().Texture()->Pixels().pixelColor(0, 0), QColor(Qt::yellow));
    // No extension: the full path waits in the edited path for a later Set.
    picks = {(art / "README").string()};
    form->Button1->OnClick();
    EXPECT_EQ(EditedPicturePath(*form), (art / "README").string());
}

// A regular file named "2 sounds" stands where the folder is expected, so the copy cannot land.
// The picker reports the sound as not found and leaves the key's line, the edited path and Memo3
// as they were.
TEST_F(CommandEditorTest, AFolderThatCannotTakeTheCopyChangesNothing) {
    fs::remove_all(startDir / "2 sounds");
    std::ofstream(startDir / "2 sounds") << "not a folder";
    Sound(dir / "art" / "pop.wav");
    Load(7);
    picks = {(dir / "art" / "pop.wav").string()};
    form->Button3->OnClick();
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, can not find sound file"});
    EXPECT_EQ(KeyLines(7, LineSound), "2 sounds\\click7.wav");
    EXPECT_EQ(EditedSoundPath(*form), "2 sounds\\click7.wav");
    EXPECT_EQ(form->Memo3->Lines().Count(), 0);
}

TEST_F(CommandEditorTest, AReadOnlyFolderFailsTheCopyAndChangesNothing) {
    // File permissions do not stop root from writing, so the copy would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(startDir / "1 pictures", fs::perms::owner_write, fs::perm_options::remove);
    Load(7);
    picks = {(dir / "art" / "star.png").string()};
    form->Button1->OnClick();
    // Write permission is given back before the checks, so the folder is writable again whatever
    // they find.
    fs::permissions(startDir / "1 pictures", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, can not find picture file"});
    EXPECT_EQ(KeyLines(7, LinePicture), "1 pictures\\red.png");
    EXPECT_EQ(EditedPicturePath(*form), "1 pictures\\red.png");
    EXPECT_FALSE(fs::exists(startDir / "1 pictures" / "star.png"));
}

// Button30 stores the chosen .3ds path as given, without copying, in a mesh key's ShapeParam2.
// Cancel, a missing file and a non-mesh key (7) keep the field; the last two also give "error, can
// not find 3ds file". Edit20 shows the chosen path whenever one was given, even when it is
// refused.
TEST_F(CommandEditorTest, TheMeshPickerLoadsInPlace) {
    const fs::path mesh = dir / "art" / "square.3ds";
    testing_3ds::WriteSquare(mesh);
    struct Case {
        int key;
        std::optional<std::string> chosen;
        std::string message;
        std::string field19;
        const char* what;
    } cases[] = {
        {6, mesh.string(), "", mesh.string(), "a mesh key takes the full path"},
        {6, std::nullopt, "", "meshes\\thing.3ds", "cancel"},
        {6, (dir / "art" / "none.3ds").string(), "error, can not find 3ds file",
         "meshes\\thing.3ds", "missing file"},
        {7, mesh.string(), "error, can not find 3ds file", "1", "not a mesh key"},
    };
    for (const auto& c : cases) {
        // Key 6's path is reset each round because the first case replaces it.
        KeyFields(6, ColShapeParam2) = Cell("meshes\\thing.3ds");
        Load(c.key);
        messages.clear();
        picks = {c.chosen};
        form->Button30->OnClick();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what;
        } else {
            EXPECT_EQ(Firsts(), std::vector<std::string>{c.message}) << c.what;
        }
        EXPECT_EQ(KeyFields(c.key, ColShapeParam2).Text(), c.field19) << c.what;
        if (c.chosen) {
            EXPECT_EQ(form->Edit20->Text(), *c.chosen) << c.what;
        }
    }
}

} // namespace
