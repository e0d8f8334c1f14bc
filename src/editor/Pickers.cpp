// The command editor's pickers: a picture or a sound chosen with a file dialog is copied into
// the key set's "1 pictures" or "2 sounds" folder and applied to the key at once; a mesh file
// is loaded onto a mesh key in place. A cancelled dialog, a refused name or file, or a failed
// copy changes nothing. A picture or a sound is decoded before it is copied, so a file the key
// could not show or play never lands in the folder. Chosen names are shown as the file system
// spells them and reach the key file in its own spelling (Latin-1), or not at all.
#include "core/KeySetCopy.h"
#include "core/KeyTable.h"
#include "core/TextPath.h"
#include "editor/CommandEditor.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Picture.h"
#include "platform/sound/SampleDecoder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"

#include <fstream>

namespace tolvane::editor {

namespace {

namespace fs = std::filesystem;

struct PickerRow {
    ui::Memo* chosen;                                // shows the chosen file
    void (*setEdited)(TForm10&, const std::string&); // the key's path Set will store
    const char* folder;                              // the key set's folder
    const char* message;                             // the row's error message
    KeySetFileKind kind;                             // its size limit
    CopyCheck check;                                 // what the file must be besides
};

std::optional<std::string> choose(CommandEditor& ed) {
    return ed.links.chooseFile ? ed.links.chooseFile(&ed.form) : ChooseOpenFile(&ed.form);
}

void showChosen(ui::Memo* memo, const std::string& path) {
    memo->setPlainText(FileSystemText(path));
}

void pick(CommandEditor& ed, const PickerRow& row) {
    const std::optional<std::string> chosen = choose(ed);
    if (!chosen)
        return; // cancelled: no choice
    TForm10& f = ed.form;
    const auto refuse = [&](const std::string& why) {
        ShowMessage(ProgramCaption(), std::string(row.message) + "\n" + why);
    };
    std::string character;
    const std::optional<std::string> name = KeyFileSpelling(ChosenFileName(*chosen), &character);
    if (!name) {
        refuse(detail::KeyFileCannotHold("the file name", character));
        return;
    }
    if (const std::optional<std::string> bad = CheckKeySetFileName(*name)) {
        refuse(*bad);
        return;
    }
    if (!f.CheckBox1->Checked() || !ExtensionTest(*name)) {
        // Nothing is copied or applied; a later Set would store the full path.
        const std::optional<std::string> path = KeyFileSpelling(*chosen, &character);
        if (!path) {
            refuse(detail::KeyFileCannotHold("the path", character));
            return;
        }
        row.chosen->Lines().Clear();
        row.setEdited(f, *path);
        return;
    }
    const fs::path startDir = detail::StartDirOf(ed);
    const TextPathResult folder = ResolveTextPath(row.folder, startDir);
    // The copy is named as the key file names it, so the two agree byte for byte.
    std::optional<std::string> failed =
        folder.ok() ? CopyIntoFolder(fs::path(*chosen), folder.path, *name, row.kind, row.check)
                    : folder.error;
    if (failed) {
        refuse(*failed);
        return;
    }
    showChosen(row.chosen, *chosen);
    row.setEdited(f, std::string(row.folder) + "\\" + *name);
    Button6Click(ed);
}

// Why `path` cannot stand in a mesh key's fields line and be found again at the next start.
std::optional<std::string> badMeshPath(const std::string& path) {
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ',' || c == ';' || c == '\\' || u < 0x20 || u == 0x7F)
            return "the path \"" + path + "\" holds \",\", \";\", \"\\\" or a control character";
    }
    return std::nullopt;
}

} // namespace

namespace detail {

std::optional<std::string> PictureCopyCheck(const std::string& bytes) {
    if (scene::DecodePicture(bytes).isNull())
        return std::string("is no picture that can be shown");
    return std::nullopt;
}

std::optional<std::string> SoundCopyCheck(const std::string& bytes) {
    // A sound that gives its first frame is one the key plays.
    std::string why;
    if (!sound::DecodeMono(sound::SampleBytes(bytes.begin(), bytes.end()), 1, &why))
        return "the file is no sound that can be played: " + why;
    return std::nullopt;
}

std::string KeyFileCannotHold(const std::string& what, const std::string& character) {
    return what + " holds the character " + character +
           ", which the key file cannot hold (it holds Latin-1 letters only)";
}

} // namespace detail

void Button1Click(CommandEditor& ed) {
    pick(ed, {ed.form.Memo1, SetEditedPicturePath, "1 pictures", "error, can not find picture file",
              KeySetFileKind::Picture, detail::PictureCopyCheck});
}

void Button3Click(CommandEditor& ed) {
    pick(ed, {ed.form.Memo3, SetEditedSoundPath, "2 sounds", "error, can not find sound file",
              KeySetFileKind::Sound, detail::SoundCopyCheck});
}

void Button30Click(CommandEditor& ed) {
    constexpr const char* MsgOpen = "error, 3ds file";
    constexpr const char* MsgOther = "error, can not find 3ds file";
    const std::optional<std::string> chosen = choose(ed);
    if (!chosen)
        return;
    TForm10& f = ed.form;
    // Shown as the file system spells it; the key file takes its own spelling.
    f.Label21->setText(FileSystemText(*chosen));
    f.Edit20->setText(FileSystemText(*chosen));
    const std::optional<int> k = detail::EditedKeyNumber(ed);
    scene::Actor* actor = k ? KeyActors[*k] : nullptr;
    if (!actor || detail::ShapeKindOfKey(*k) != ShapeActor) {
        ShowMessage(ProgramCaption(), std::string(MsgOther) + "\nkey \"" + f.Edit1->Text() +
                                          "\" is no mesh key of this set");
        return;
    }
    std::string character;
    const std::optional<std::string> spelled = KeyFileSpelling(*chosen, &character);
    if (!spelled) {
        ShowMessage(ProgramCaption(), std::string(MsgOther) + "\n" +
                                          detail::KeyFileCannotHold("the path", character));
        return;
    }
    if (const std::optional<std::string> bad = badMeshPath(*chosen)) {
        ShowMessage(ProgramCaption(), std::string(MsgOther) + "\n" + *bad);
        return;
    }
    const fs::path file(*chosen);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        ShowMessage(ProgramCaption(), std::string(MsgOther) + "\nno file " + *chosen);
        return;
    }
    if (!std::ifstream(file, std::ios::binary)) {
        ShowMessage(ProgramCaption(), std::string(MsgOpen) + "\ncannot open " + *chosen);
        return;
    }
    std::string error;
    if (!actor->LoadFromFile(file, &error)) {
        ShowMessage(ProgramCaption(), std::string(MsgOther) + "\n" + error);
        return;
    }
    KeyFields(*k, ColShapeParam2) = Cell(*spelled);
}

} // namespace tolvane::editor
