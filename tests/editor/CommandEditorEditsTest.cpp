// The command editor keeps what the user typed: a Set that cannot take every edit says so and
// the edits stay in view on their key; text the key file cannot hold is refused by name; every
// key Set accepts is one the save accepts; picked files come in only when the key can use them,
// under the key file's spelling of their names.
#include "core/FieldList.h"
#include "core/KeyFileHeader.h"
#include "core/KeyFileWriter.h"
#include "core/KeySave.h"
#include "editor/CommandEditorFixture.h"
#include "support/Mesh3ds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

using namespace tolvane;
using namespace tolvane::editor;
using tolvane::test::CommandEditorTest;
namespace fs = std::filesystem;

namespace {

// Key 6 starts each row with the mesh meshes\thing.3ds and the group a. Set then runs with a typed
// path and the group n. The group must always be stored. Only the last row may store its path with
// no message. Every other row needs exactly one "error, 3ds file" message that names the cause,
// and the key must keep its old mesh. The blank-only row expects "empty", so blanks count as no
// path.
TEST_F(CommandEditorTest, AMeshThatDoesNotLoadKeepsTheKeysMesh) {
    fs::create_directories(startDir / "meshes");
    testing_3ds::WriteSquare(startDir / "meshes" / "square.3ds");
    // flat.png holds plain text. It exists, but it fails to load as a mesh, so the reason must
    // name the user's file and not a parser detail such as "magic".
    std::ofstream(startDir / "meshes" / "flat.png") << "no mesh at all";
    struct Case {
        std::string typed;
        std::string named; // in the message's reason; empty: loads
        const char* what;
    } cases[] = {
        {"", "empty", "path emptied"},
        {"   ", "empty", "only blanks"},
        {"meshes\\gone.3ds", "gone.3ds", "missing file"},
        {"meshes\\flat.png", "flat.png", "a file that is no mesh: the user's file is named"},
        {"meshes\\square.3ds", "", "a mesh loads"},
    };
    for (const auto& c : cases) {
        // Both fields are reset before every Load, because an accepted row stores its typed path
        // and would otherwise change the next row's starting key.
        KeyFields(6, ColShapeParam2) = Cell("meshes\\thing.3ds");
        KeyFields(6, ColKeygroup) = Cell("a");
        Load(6);
        // Only what Set reports is counted, so messages raised while loading are dropped here.
        messages.clear();
        form->Edit20->SetText(c.typed);
        form->Edit10->SetText("n");
        form->Button6->OnClick();
        EXPECT_EQ(KeyFields(6, ColKeygroup).Text(), "n") << c.what << ": the rest is set";
        if (c.named.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what;
            EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), c.typed) << c.what;
            continue;
        }
        // ASSERT ends the row when there are no messages or several, so messages[0] is never read
        // out of range below.
        ASSERT_EQ(Firsts(), std::vector<std::string>{"error, 3ds file"}) << c.what;
        EXPECT_NE(messages[0].text.find(c.named), std::string::npos) << c.what << messages[0].text;
        EXPECT_EQ(messages[0].text.find("magic"), std::string::npos) << c.what << messages[0].text;
        // The reason's own full stop is not run into what the key keeps.
        EXPECT_EQ(messages[0].text.find(".;"), std::string::npos) << c.what << messages[0].text;
        EXPECT_TRUE(messages[0].text.ends_with("\nthe key keeps the mesh meshes\\thing.3ds"))
            << c.what << messages[0].text;
        EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), "meshes\\thing.3ds") << c.what;
        // The label shows the same kept path, so the window and the key agree after the refusal.
        EXPECT_EQ(form->Label21->Caption(), "meshes\\thing.3ds") << c.what;
    }
}

// Each row makes an automatic apply fail: Button8, Button7 or closing the window. The first three
// rows use a script opened with >>> but never closed with <<<. The last row uses a picture that
// does not load. Exactly one message is expected, the editor must stay on key 7, and every edit
// must stay in the window.
TEST_F(CommandEditorTest, ARefusedAutomaticApplyStaysOnTheKeyWithTheEdits) {
    const std::string noEnd = ">>>\r\nSend, edited\r\n";
    struct Case {
        std::string memo;
        std::string picture;            // EditedPicturePath; empty: as loaded
        // An empty result means there is no window state to check. Only the closing row returns
        // "open" or "closed".
        std::string (*act)(TForm10& f); // returns the window's state to check
        std::string message;
        const char* what;
    } cases[] = {
        {noEnd, "",
         [](TForm10& f) {
             f.Button8->OnClick();
             return std::string();
         },
         "error, xxx", "\">\" with a script without <<<"},
        {noEnd, "",
         [](TForm10& f) {
             f.Button7->OnClick();
             return std::string();
         },
         "error, xxx", "\"<\""},
        {noEnd, "",
         [](TForm10& f) {
             // The form is shown first so that close() has something to close. After a refusal it
             // is expected to stay open.
             f.show();
             f.close();
             return std::string(f.isVisible() ? "open" : "closed");
         },
         "error, xxx", "closing"},
        {">>>\r\nSend, edited\r\n<<<\r\n\r\n", "1 pictures\\missing.png",
         [](TForm10& f) {
             f.Button8->OnClick();
             return std::string();
         },
         "error, can not find picture file", "a chosen picture that does not load"},
    };
    for (const auto& c : cases) {
        // The stored script is taken before any edit, so rows without a picture can show that
        // nothing was written.
        const std::string script = KeyLines(7, LineScriptBlock);
        KeyFields(7, ColKeygroup) = Cell("a");
        Load(7);
        messages.clear();
        // RadioButton9 is checked before the failing act, and the closing row then requires it to
        // still be checked.
        form->RadioButton9->SetChecked(true);
        form->Memo5->SetText(c.memo);
        form->Edit10->SetText("q");
        if (!c.picture.empty())
            SetEditedPicturePath(*form, c.picture);
        const std::string state = c.act(*form);
        EXPECT_EQ(Firsts(), std::vector<std::string>{c.message}) << c.what << ": once";
        // Edit1 holds the key number. A refused apply must leave it at 7, while the accepted apply
        // at the end moves it to 8.
        EXPECT_EQ(form->Edit1->Text(), "7") << c.what << ": no navigation";
        EXPECT_EQ(ed->ShownKey, 7) << c.what;
        EXPECT_EQ(form->Memo5->Text(), c.memo) << c.what << ": edits kept";
        EXPECT_EQ(form->Edit10->Text(), "q") << c.what;
        // The picture row checks that the chosen path is still the edited one. The other rows
        // check that the key's stored script did not change.
        if (!c.picture.empty()) {
            EXPECT_EQ(EditedPicturePath(*form), c.picture) << c.what;
        } else {
            EXPECT_EQ(KeyLines(7, LineScriptBlock), script) << c.what << ": nothing stored";
        }
        if (!state.empty()) {
            EXPECT_EQ(state, "open") << c.what;
            EXPECT_TRUE(form->RadioButton9->Checked()) << c.what << ": nothing reset";
        }
        // Hidden after every row, because the closing row leaves the form open.
        form->hide();
    }
    // An apply that takes every edit moves on, and closing closes.
    Load(7);
    form->Edit10->SetText("r");
    form->Button8->OnClick();
    EXPECT_EQ(form->Edit1->Text(), "8");
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "r");
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Each row types a character the key file cannot hold into one field, along with Edit4 set to 9.
// Set must raise one "error, xxx" message whose text names the field, and sometimes the code
// point. Nothing may be stored: PushScale keeps the fixture's 120, and the script and group are
// unchanged.
TEST_F(CommandEditorTest, TextTheKeyFileCannotHoldIsRefusedByName) {
    // The euro sign U+20AC and the letter U+6F22, built from their UTF-8 bytes. Neither has a
    // Latin-1 spelling.
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");
    const QString han = QString::fromUtf8("\xE6\xBC\xA2");
    struct Case {
        int key;
        void (*type)(TForm10& f, const QString& text);
        QString text;
        std::string named;
        const char* what;
    } cases[] = {
        {7, [](TForm10& f, const QString& t) { f.Memo5->setPlainText(">>>\n" + t + "\n<<<\n"); },
         euro, "the script holds the character U+20AC", "euro in the script"},
        {7, [](TForm10& f, const QString& t) { f.Edit10->setText(t); }, han,
         "Keygroup holds the character U+6F22", "a Chinese letter as the group"},
        {7, [](TForm10& f, const QString& t) { f.Edit2->setText(".ahk" + t); }, euro,
         "the script type holds", "script type"},
        {7, [](TForm10& f, const QString& t) { f.Edit9->setText(t); }, euro, "Showgroup holds",
         "show groups"},
        {7,
         [](TForm10& f, const QString& t) { f.Memo2->setPlainText("1 pictures\\" + t + ".png"); },
         han, "the picture path holds", "picture path"},
        {7, [](TForm10& f, const QString& t) { f.Memo4->setPlainText("2 sounds\\" + t + ".wav"); },
         han, "the sound path holds", "sound path"},
        {5, [](TForm10& f, const QString& t) { f.Edit17->setText("1" + t); }, euro,
         "TopRadius holds", "cylinder radius"},
        {6, [](TForm10& f, const QString& t) { f.Edit20->setText(t + ".3ds"); }, han,
         "the mesh path holds", "mesh path"},
    };
    for (const auto& c : cases) {
        Load(c.key);
        messages.clear();
        // Taken before typing, so the checks below compare against the key as it was loaded.
        const std::string script = KeyLines(c.key, LineScriptBlock);
        const std::string group = KeyFields(c.key, ColKeygroup).Text();
        form->Edit4->SetText("9");
        c.type(*form, c.text);
        form->Button6->OnClick();
        ASSERT_EQ(Firsts(), std::vector<std::string>{"error, xxx"}) << c.what;
        EXPECT_NE(messages[0].text.find(c.named), std::string::npos) << c.what << messages[0].text;
        EXPECT_EQ(KeyFields(c.key, ColPushScale).Text(), "120") << c.what << ": nothing stored";
        EXPECT_EQ(KeyLines(c.key, LineScriptBlock), script) << c.what;
        EXPECT_EQ(KeyFields(c.key, ColKeygroup).Text(), group) << c.what;
    }
    // Latin-1 letters are stored as the key file's bytes.
    Load(7);
    messages.clear();
    form->Memo5->setPlainText(QString::fromUtf8(">>>\nMsgBox caf\xC3\xA9\n<<<\n"));
    form->Edit10->setText(QString::fromUtf8("\xC3\xA4"));
    form->Button6->OnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KeyLines(7, LineScriptBlock), ">>>\r\nMsgBox caf\xE9\r\n<<<\r\n");
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "\xE4");
}

// The key set as the save sees it: the header, the settings and each key's fields line as read.
class SetAndSaveTest : public CommandEditorTest {
protected:
    // The base fixture fills only the key cells. The save also needs header blocks, parsed
    // settings and each key's fields line, so all three are built here from the same state.
    void SetUp() override {
        CommandEditorTest::SetUp();
        // Fifteen header lines. The line at SettingsLineIndex is parsed into Settings below.
        const std::vector<std::string> header = {
            "qb - Tolvane 1.0",
            "",
            "",
            "",
            "100,50,300,200,230,0,400,300,60,40,ab,0,0,1,-250,300,1000,1,0,1,0,5,1,100,1,0;",
            "",
            "",
            "",
            "/tmp/work",
            "",
            "",
            "",
            "/usr/bin/tolvane-ahk",
            "",
            ""};
        StoreHeaderBlocks(header, "/usr/bin/tolvane-ahk");
        Settings.Load(ParseFieldList(header[SettingsLineIndex]));
        // Each key's fields line joins its 21 cells with commas and ends with ';'. For key 1 it
        // begins "a,0,0,0,100," and ends ",360;".
        for (int k = 1; k <= kEnd; ++k) {
            std::string line;
            for (int c = 1; c <= 21; ++c)
                line += KeyFields(k, c).Text() + (c < 21 ? "," : ";");
            KeyLines(k, LineFields) = line;
        }
    }
    void TearDown() override {
        // Settings was loaded in SetUp, and the base TearDown does not clear it.
        Settings.Clear();
        CommandEditorTest::TearDown();
    }
    // The save's verdict on the key set as it is now: the writer's text, then the save's check.
    static std::optional<std::string> SaveRefusal() {
        // Only the screen size, 1000 by 800, is set. The rest of the writer input is left as
        // constructed.
        KeyWriterInput input;
        input.screen.width = 1000;
        input.screen.height = 800;
        const KeyWriterOutput out = WriteKeyFileLines(input);
        // A writer error is returned as the refusal, and the save's own check never runs.
        if (out.error)
            return out.error;
        // The written lines are joined with \r\n line ends before the save's check reads them.
        std::string text;
        for (const std::string& line : out.lines)
            text += line + "\r\n";
        return KeyFileTextRefusal(text);
    }
};

// Two checks for every row. Set's acceptance must match setAccepts, and afterwards SaveRefusal
// must be nullopt. So Set may never store a value that the save then refuses, and a refused row
// must leave the set saveable.
TEST_F(SetAndSaveTest, EveryKeySetAcceptsIsOneTheSaveAccepts) {
    ASSERT_EQ(SaveRefusal(), std::nullopt) << "the fixture saves";
    struct Case {
        int key;
        // A pointer to one of the form's Edit members. Null means the row sets the edited picture
        // path instead.
        ui::Edit* TForm10::*edit; // null: the picture path
        std::string text;
        bool setAccepts;
        const char* what;
    } cases[] = {
        {7, &TForm10::Edit2, ".a/b", false, "script type naming a folder"},
        {7, &TForm10::Edit2, "/ahk", false, "script type beginning with a slash"},
        {7, &TForm10::Edit2, ".ahk/x", true, "a slash after the extension"},
        {7, &TForm10::Edit2, "", true, "no script type"},
        {5, &TForm10::Edit17, "1e300", false, "cylinder radius 1e300"},
        {5, &TForm10::Edit18, "3e9", false, "cylinder radius past the field range"},
        {5, &TForm10::Edit17, "2e9", true, "cylinder radius within the field range"},
        {5, &TForm10::Edit17, "-2e9", true, "negative cylinder radius"},
        {5, &TForm10::Edit17, "inf", false, "infinite radius"},
        {5, &TForm10::Edit17, "nan", false, "no number"},
        {7, &TForm10::Edit11, "2147483647", true, "largest tiles"},
        {7, &TForm10::Edit11, "2147483648", false, "tiles past int"},
        {7, &TForm10::Edit3, "300", true, "transparency past 255 stops at 255"},
        {7, &TForm10::Edit3, "-5", true, "transparency below 0 stops at 0"},
        {2, &TForm10::Edit15, "400", true, "disk angle past 360"},
        {2, &TForm10::Edit13, "99999", true, "disk radius past its slider"},
        {7, &TForm10::Edit10, "a,b", false, "group with a comma"},
        {6, &TForm10::Edit20, "", true, "mesh path emptied: the key keeps its mesh"},
        {7, nullptr, "1 pictures\\none", false, "a key taking the end record's picture"},
        {kEnd, nullptr, "1 pictures\\red.png", false, "the end record losing its picture"},
    };
    for (const auto& c : cases) {
        Load(c.key);
        messages.clear();
        // Edit2 is set to ".txt" on every row, so a refused row can be caught if it changed the
        // stored script type anyway.
        const std::string type = KeyLines(c.key, LineScriptType);
        form->Edit2->SetText(".txt");
        if (c.edit)
            (form.get()->*c.edit)->SetText(c.text);
        else
            SetEditedPicturePath(*form, c.text);
        form->Button6->OnClick();
        const std::vector<std::string> firsts = Firsts();
        // A row counts as accepted when no first line reads "error, xxx". Other messages may still
        // appear.
        const bool accepted = std::find(firsts.begin(), firsts.end(), "error, xxx") == firsts.end();
        EXPECT_EQ(accepted, c.setAccepts)
            << c.what << ": " << (messages.empty() ? "" : messages[0].text);
        if (!accepted) {
            EXPECT_EQ(firsts, std::vector<std::string>{"error, xxx"}) << c.what;
            EXPECT_EQ(KeyLines(c.key, LineScriptType), type) << c.what << ": nothing stored";
        }
        // Checked whether Set accepted or not: an accepted row has stored its values, and a
        // refused one must have stored nothing.
        const std::optional<std::string> saved = SaveRefusal();
        EXPECT_EQ(saved, std::nullopt) << c.what << ": Set accepted what the save refuses";
        // Back to a key set that saves, for the next row.
        KeyLines(c.key, LineScriptType) = type;
        if (c.key == 5) {
            KeyFields(5, ColShapeParam1) = Cell("100");
            KeyFields(5, ColShapeParam2) = Cell("80");
            KeyCylinders[5]->SetTopRadius(1);
            KeyCylinders[5]->SetBottomRadius(0.8f);
        }
    }
}

// Key 7 starts each row with the picture red.png. One file is picked through Button1 for pictures
// or Button3 for sounds. A refused file raises one message with the given reason, and the picture
// line and the set's folders stay unchanged. An accepted file is copied into "1 pictures" or "2
// sounds" under its Latin-1 name.
TEST_F(CommandEditorTest, PickedFilesComeInOnlyWhenTheKeyCanUseThem) {
    const fs::path art = dir / "art";
    std::ofstream(art / "broken.png") << "not a picture";
    // A named pipe with a .wav name. The row expects it to be refused as "not a regular file"
    // before it is read as a sound.
    ASSERT_EQ(::mkfifo((art / "pipe.wav").c_str(), 0600), 0);
    // ü has a Latin-1 spelling (byte 0xFC), and the euro sign does not, so the two rows end
    // differently.
    Picture(art / "\xC3\xBC.png", Qt::blue);
    Picture(art / "\xE2\x82\xAC.png", Qt::blue);
    std::ofstream(art / "notes.wav") << "not a sound, only named like one";
    Sound(art / "tone.wav");
    struct Case {
        std::string chosen;
        ui::Button* TForm10::*button;
        std::string message; // the first line; empty: none
        std::string reason;  // part of the second line
        std::string pictureLine;
        std::string copied; // the file in the set afterwards, or empty
        const char* what;
    } cases[] = {
        {(art / "broken.png").string(), &TForm10::Button1, "error, can not find picture file",
         (art / "broken.png").string() + " is no picture", "1 pictures\\red.png", "",
         "a picture that does not decode, named"},
        {(art / "pipe.wav").string(), &TForm10::Button3, "error, can not find sound file",
         "not a regular file", "1 pictures\\red.png", "", "a sound that is a pipe"},
        {(art / "notes.wav").string(), &TForm10::Button3, "error, can not find sound file",
         "the file is no sound that can be played: ", "1 pictures\\red.png", "",
         "a sound that does not decode"},
        {(art / "tone.wav").string(), &TForm10::Button3, "", "", "1 pictures\\red.png",
         "2 sounds/tone.wav", "a sound that decodes"},
        {(art / "\xC3\xBC.png").string(), &TForm10::Button1, "", "", "1 pictures\\\xFC.png",
         "1 pictures/\xFC.png", "a UTF-8 name comes in under its Latin-1 spelling"},
        {(art / "\xE2\x82\xAC.png").string(), &TForm10::Button1, "error, can not find picture file",
         "U+20AC", "1 pictures\\red.png", "", "a name Latin-1 cannot hold"},
    };
    for (const auto& c : cases) {
        // Reset each row, because an accepted picture row changes the picture line.
        KeyLines(7, LinePicture) = "1 pictures\\red.png";
        Load(7);
        messages.clear();
        // The next chooseFile call returns this path.
        picks = {c.chosen};
        (form.get()->*c.button)->OnClick();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what << ": " << messages.front().text;
        } else {
            ASSERT_EQ(Firsts(), std::vector<std::string>{c.message}) << c.what;
            EXPECT_NE(messages[0].text.find(c.reason), std::string::npos)
                << c.what << ": " << messages[0].text;
        }
        EXPECT_EQ(KeyLines(7, LinePicture), c.pictureLine) << c.what;
        // Lists what the set's folders hold besides the fixture's red.png and green.png. The
        // result is what this row copied in, and it is removed at the end of the row.
        std::vector<std::string> inSet;
        for (const auto& folder : {"1 pictures", "2 sounds"})
            for (const auto& e : fs::directory_iterator(startDir / folder))
                if (e.path().filename() != "red.png" && e.path().filename() != "green.png")
                    inSet.push_back(std::string(folder) + "/" + e.path().filename().string());
        EXPECT_EQ(inSet, c.copied.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.copied})
            << c.what;
        // The refused file does not come back at the next automatic apply.
        messages.clear();
        // A second apply must not raise the refusal again or bring the refused file back.
        form->Button8->OnClick();
        EXPECT_TRUE(messages.empty()) << c.what;
        for (const std::string& file : inSet)
            fs::remove(startDir / file);
    }
    // The chosen name shows as the file system spells it; the key's path as the key file does.
    Load(7);
    picks = {(art / "\xC3\xBC.png").string()};
    form->Button1->OnClick();
    EXPECT_EQ(form->Memo1->toPlainText().toStdString(), (art / "\xC3\xBC.png").string());
    EXPECT_EQ(form->GroupBox1->title().toStdString(), "1 pictures\\\xC3\xBC.png");
}

// With CheckBox4 checked and Edit19 set to 1, Button28 adds a picked picture to the script. A file
// that does not decode raises one message, is not copied and adds no memo line. A UTF-8 name is
// copied as 0xFC.png, and the memo entry names it in Latin-1 bytes.
TEST_F(CommandEditorTest, TheWizardCopiesOnlyPicturesThatDecode) {
    const fs::path art = dir / "art";
    std::ofstream(art / "broken.png") << "not a picture";
    form->CheckBox4->SetChecked(true);
    form->Edit19->SetText("1");
    Load(7);
    messages.clear();
    // The memo's line count before the pick, so the test can show that a refused picture added no
    // entry.
    const int lines = form->Memo5->Lines().Count();
    picks = {(art / "broken.png").string()};
    form->Button28->OnClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("no picture"), std::string::npos) << messages[0].text;
    EXPECT_FALSE(fs::exists(startDir / "1 pictures" / "broken.png"));
    EXPECT_EQ(form->Memo5->Lines().Count(), lines) << "no entry for it";
    // A UTF-8 name: copied and named in the entry in the key file's spelling.
    Picture(art / "\xC3\xBC.png", Qt::blue);
    picks = {(art / "\xC3\xBC.png").string()};
    form->Button28->OnClick();
    EXPECT_TRUE(fs::exists(startDir / "1 pictures" / "\xFC.png"));
    // ui::ToBytes turns the memo's text into key-file bytes, so the search is for byte 0xFC.
    EXPECT_NE(ui::ToBytes(form->Memo5->toPlainText()).find("1 pictures\\\xFC.png]"),
              std::string::npos);
}

// Button30 picks a mesh whose name is UTF-8. Edit20 shows it as spelled on disk, and the field
// stores ü as byte 0xFC. Set must then load the mesh from that stored spelling with no message and
// keep the field the same.
TEST_F(CommandEditorTest, AMeshPathIsShownAndStoredInTheRightSpelling) {
    const fs::path mesh = dir / "art" / "m\xC3\xBC.3ds";
    testing_3ds::WriteSquare(mesh);
    Load(6);
    picks = {mesh.string()};
    form->Button30->OnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->Edit20->text().toStdString(), mesh.string()) << "shown as spelled on disk";
    // The path with ü written as the single byte 0xFC, which is how the key file spells it.
    const std::string latin1 = (dir / "art").string() + "/m\xFC.3ds";
    EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), latin1) << "stored as the key file spells it";
    // Set loads it again from the key file's spelling.
    form->Button6->OnClick();
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_EQ(KeyFields(6, ColShapeParam2).Text(), latin1);
}

// Each slider's page step is 5. From 100, one step up gives 105, and two steps down give 95.
TEST_F(CommandEditorTest, SlidersStepFiveBesideTheThumb) {
    Load(2);
    for (ui::ScrollBar* slider : {form->ScrollBar1, form->ScrollBar4, form->ScrollBar5,
                                  form->ScrollBar6, form->ScrollBar7}) {
        slider->SetPosition(100);
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(slider->Position(), 105);
        slider->triggerAction(QAbstractSlider::SliderPageStepSub);
        slider->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(slider->Position(), 95);
    }
}

} // namespace
