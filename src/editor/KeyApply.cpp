// Applying the command editor to a key: Set, AutoSave, the live sliders and "Reload Save and
// Restart prog". Set checks every value before it stores one, so a refused value leaves the
// key as it was; only the picture, which can fail to load after the checks, has its own
// message and leaves the rest of the Set in place.
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"
#include "core/TextPath.h"
#include "core/WholeNumber.h"
#include "editor/CommandEditor.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace tolvane::editor {

namespace {

namespace fs = std::filesystem;

constexpr const char* MsgSet = "error, xxx";
constexpr const char* MsgPicture = "error, can not find picture file";
constexpr const char* MsgMesh = "error, 3ds file";

class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void noLineBreak(const std::string& text, const std::string& what) {
    if (text.find_first_of("\r\n") != std::string::npos)
        throw Refused(what + " holds a line break");
}

// A text that becomes one value of the fields line.
void fieldText(const std::string& text, const std::string& what) {
    noLineBreak(text, what);
    if (text.find_first_of(",;") != std::string::npos)
        throw Refused(what + " \"" + text + "\" holds \",\" or \";\"");
}

int whole(const ui::Edit* edit, const std::string& what) {
    const std::optional<int> v = ParseWholeNumber(edit->Text());
    if (!v)
        throw Refused(what + " \"" + edit->Text() + "\" is not a whole number");
    return *v;
}

double number(const ui::Edit* edit, const std::string& what) {
    const std::optional<double> v = ParseNumber(edit->Text());
    if (!v)
        throw Refused(what + " \"" + edit->Text() + "\" is not a number");
    return *v;
}

// The memo as a script block in its file form: ">>>", the lines, "<<<", each followed by
// CR LF. The empty last line that loading shows is not part of it.
std::string scriptBlockOf(const ui::Memo& memo) {
    const ui::MemoLines& m = memo.Lines();
    std::vector<std::string> lines;
    for (int i = 0; i < m.Count(); ++i)
        lines.push_back(m[i]);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty() || lines.front() != ScriptBlockStart)
        throw Refused(std::string("the script's first line must be ") + ScriptBlockStart);
    if (lines.size() < 2 || lines.back() != ScriptBlockEnd)
        throw Refused(std::string("the script's last line must be ") + ScriptBlockEnd);
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i] == ScriptBlockEnd)
            throw Refused("script line " + std::to_string(i + 1) + " is " + ScriptBlockEnd +
                          ", which would end the script there");
    std::string block;
    for (const std::string& line : lines)
        block += line + "\r\n";
    return block;
}

// The values Set stores, checked.
struct EditorValues {
    int key = 0;
    int kind = 0;
    std::string picture, sound, scriptType, script;
};

EditorValues checkedValues(const CommandEditor& ed) {
    const TForm10& f = ed.form;
    EditorValues v;
    const std::string typed = f.Edit1->Text();
    const std::optional<int> k = ParseWholeNumber(typed);
    if (!k)
        throw Refused("the key number \"" + typed + "\" is not a whole number");
    if (!IsRecordKey(*k))
        throw Refused("key " + typed + " is not a key of this set (1 to " +
                      std::to_string(RecordCount) + ")");
    if (ed.ShownKey == 0)
        throw Refused("no key is loaded completely: load one first");
    v.key = *k;
    v.kind = detail::ShapeKindOfKey(v.key);
    v.picture = EditedPicturePath(f);
    noLineBreak(v.picture, "the picture path");
    v.sound = EditedSoundPath(f);
    noLineBreak(v.sound, "the sound path");
    v.scriptType = f.Edit2->Text();
    noLineBreak(v.scriptType, "the script type");
    v.script = scriptBlockOf(*f.Memo5);
    fieldText(f.Edit10->Text(), "Keygroup");
    fieldText(f.Edit8->Text(), "Hidegroup");
    fieldText(f.Edit9->Text(), "Showgroup");
    whole(f.Edit4, "Push>Scale");
    whole(f.Edit5, "Push>Pitch");
    whole(f.Edit6, "Push>Turn");
    whole(f.Edit7, "RepeatKeyFreq");
    switch (v.kind) {
    case ShapePlane:
        whole(f.Edit3, "Transparency");
        whole(f.Edit11, "XTiles");
        whole(f.Edit12, "YTiles");
        break;
    case ShapeDisk:
        whole(f.Edit3, "Transparency");
        whole(f.Edit13, "InnerRadius");
        whole(f.Edit14, "OuterRadius");
        whole(f.Edit15, "StartAngle");
        whole(f.Edit16, "SweepAngle");
        break;
    case ShapeCylinder:
        number(f.Edit17, "TopRadius");
        number(f.Edit18, "BottomRadius");
        break;
    case ShapeActor:
        fieldText(f.Edit20->Text(), "the mesh path");
        break;
    default:
        break;
    }
    return v;
}

// The key's picture on its object; the reason when it cannot be loaded.
std::optional<std::string> loadPicture(scene::Object& object, const std::string& picture,
                                       const fs::path& startDir) {
    const TextPathResult path = ResolveTextPath(picture, startDir);
    if (!path.ok())
        return "picture \"" + picture + "\": " + path.error;
    switch (object.GetMaterial().LoadTexture(path.path)) {
    case scene::LoadStatus::Ok:
        return std::nullopt;
    case scene::LoadStatus::NotFound:
        return "no picture " + path.path.string();
    case scene::LoadStatus::Unreadable:
        return "cannot open the picture " + path.path.string();
    case scene::LoadStatus::Undecodable:
        return "cannot decode the picture " + path.path.string();
    }
    return std::nullopt;
}

void setAlpha(scene::Object* object, int position) {
    if (!object)
        return;
    const float alpha = static_cast<float>(position) / 255.0f;
    object->GetMaterial().SetFrontAlpha(alpha);
    object->GetMaterial().SetBackAlpha(alpha);
}

// Moves a slider to a typed whole number, kept within the slider's range.
void moveSlider(ui::ScrollBar* slider, int value) {
    slider->SetPosition(std::clamp(value, slider->minimum(), slider->maximum()));
}

void applyTransparency(TForm10& f, int k, scene::Object* object) {
    KeyFields(k, ColKeyDepth) = Cell(f.Edit3->Text());
    moveSlider(f.ScrollBar1, *ParseWholeNumber(f.Edit3->Text()));
    setAlpha(object, f.ScrollBar1->Position());
}

void applyMesh(CommandEditor& ed, int k) {
    TForm10& f = ed.form;
    const int mode = f.RadioButton11->Checked()   ? 1
                     : f.RadioButton12->Checked() ? 2
                     : f.RadioButton13->Checked() ? 3
                                                  : 0;
    scene::Actor* actor = KeyActors[k];
    if (mode != 0) {
        KeyFields(k, ColShapeParam1) = Cell(mode);
        if (actor)
            actor->SetMode(mode == 1   ? scene::PolygonMode::Fill
                           : mode == 2 ? scene::PolygonMode::Lines
                                       : scene::PolygonMode::Points);
    }
    const std::string mesh = f.Edit20->Text();
    if (actor && !mesh.empty()) {
        std::string error;
        const TextPathResult path = ResolveTextPath(mesh, detail::StartDirOf(ed));
        std::error_code ec;
        if (!path.ok())
            error = path.error;
        else if (!fs::is_regular_file(path.path, ec))
            error = "no mesh file " + path.path.string();
        else if (!actor->LoadFromFile(path.path, &error) && error.empty())
            error = "cannot load " + path.path.string();
        if (!error.empty()) {
            ShowMessage(ProgramCaption(), std::string(MsgMesh) + "\n" + error);
            return;
        }
    }
    KeyFields(k, ColShapeParam2) = Cell(mesh);
    f.Label21->SetCaption(mesh);
}

void applyShape(CommandEditor& ed, const EditorValues& v) {
    TForm10& f = ed.form;
    const int k = v.key;
    switch (v.kind) {
    case ShapePlane: {
        scene::Plane* plane = KeyPlanes[k];
        applyTransparency(f, k, plane);
        KeyFields(k, ColShapeParam1) = Cell(f.Edit11->Text());
        KeyFields(k, ColShapeParam2) = Cell(f.Edit12->Text());
        if (plane) {
            plane->SetXTiles(*ParseWholeNumber(f.Edit11->Text()));
            plane->SetYTiles(*ParseWholeNumber(f.Edit12->Text()));
        }
        break;
    }
    case ShapeDisk: {
        scene::Disk* disk = KeyDisks[k];
        applyTransparency(f, k, disk);
        ui::Edit* edits[] = {f.Edit13, f.Edit14, f.Edit15, f.Edit16};
        ui::ScrollBar* sliders[] = {f.ScrollBar4, f.ScrollBar5, f.ScrollBar6, f.ScrollBar7};
        for (int i = 0; i < 4; ++i) {
            KeyFields(k, ColShapeParam1 + i) = Cell(edits[i]->Text());
            moveSlider(sliders[i], *ParseWholeNumber(edits[i]->Text()));
        }
        if (disk) {
            disk->SetInnerRadius(static_cast<float>(f.ScrollBar4->Position()) / 100.0f);
            disk->SetOuterRadius(static_cast<float>(f.ScrollBar5->Position()) / 100.0f);
            disk->SetStartAngle(static_cast<float>(f.ScrollBar6->Position()));
            disk->SetSweepAngle(static_cast<float>(f.ScrollBar7->Position()));
        }
        break;
    }
    case ShapeCylinder: {
        KeyFields(k, ColShapeParam1) = Cell(f.Edit17->Text());
        KeyFields(k, ColShapeParam2) = Cell(f.Edit18->Text());
        if (scene::Cylinder* c = KeyCylinders[k]) {
            c->SetTopRadius(static_cast<float>(*ParseNumber(f.Edit17->Text()) / 100));
            c->SetBottomRadius(static_cast<float>(*ParseNumber(f.Edit18->Text()) / 100));
        }
        break;
    }
    case ShapeActor:
        applyMesh(ed, k);
        break;
    default:
        break;
    }
}

void applyEditor(CommandEditor& ed) {
    const EditorValues v = checkedValues(ed);
    TForm10& f = ed.form;
    const int k = v.key;

    // A picture that cannot be shown is not stored: the next start would refuse the key file.
    std::optional<std::string> pictureError;
    if (scene::Object* object = KeyObject(k))
        pictureError = loadPicture(*object, v.picture, detail::StartDirOf(ed));
    if (!pictureError) {
        KeyLines(k, LinePicture) = v.picture;
        f.GroupBox1->setTitle(ui::FromBytes(v.picture));
    }
    KeyLines(k, LineSound) = v.sound;
    f.GroupBox2->setTitle(ui::FromBytes(v.sound));
    KeyLines(k, LineScriptType) = v.scriptType;
    f.GroupBox3->setTitle(ui::FromBytes(v.scriptType));
    KeyLines(k, LineScriptBlock) = v.script;

    applyShape(ed, v);

    KeyFields(k, ColKeygroup) = Cell(f.Edit10->Text());
    KeyFields(k, ColPushScale) = Cell(f.Edit4->Text());
    KeyFields(k, ColPushPitch) = Cell(f.Edit5->Text());
    KeyFields(k, ColPushTurn) = Cell(f.Edit6->Text());
    KeyFields(k, ColRepeatKeyFreq) = Cell(f.Edit7->Text());
    KeyFields(k, ColPushHidegroup) = Cell(f.Edit8->Text());
    KeyFields(k, ColPushShowgroup) = Cell(f.Edit9->Text());

    if (pictureError)
        ShowMessage(ProgramCaption(), std::string(MsgPicture) + "\n" + *pictureError +
                                          "; the key keeps its picture, its other values are set");
}

// The disk slider `slider` of column `column`: its edit shows the position; the column and
// the key's disk take it when the key in `Edit1` is a disk of the set.
void diskSlider(CommandEditor& ed, ui::ScrollBar* slider, ui::Edit* edit, int column,
                void (scene::Disk::*set)(float), float divisor) {
    const std::optional<int> k = detail::EditedKeyNumber(ed);
    if (!k || detail::ShapeKindOfKey(*k) != ShapeDisk)
        return;
    edit->SetText(std::to_string(slider->Position()));
    KeyFields(*k, column) = Cell(edit->Text());
    if (scene::Disk* disk = KeyDisks[*k])
        (disk->*set)(static_cast<float>(slider->Position()) / divisor);
}

} // namespace

std::string EditedPicturePath(const TForm10& form) {
    return ui::ToBytes(form.Memo2->toPlainText());
}
std::string EditedSoundPath(const TForm10& form) {
    return ui::ToBytes(form.Memo4->toPlainText());
}
void SetEditedPicturePath(TForm10& form, const std::string& path) {
    form.Memo2->setPlainText(ui::FromBytes(path));
}
void SetEditedSoundPath(TForm10& form, const std::string& path) {
    form.Memo4->setPlainText(ui::FromBytes(path));
}

bool ExtensionTest(const std::string& text) {
    if (text.empty())
        return false;
    // The characters 4 and 5 places from the end (the first one when the text is shorter).
    const auto at = [&text](size_t back) {
        return text[text.size() > back ? text.size() - back : 0];
    };
    return at(4) == '.' || at(5) == '.';
}

void Button6Click(CommandEditor& ed) {
    try {
        applyEditor(ed);
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), std::string(MsgSet) + "\n" + e.what());
    }
}

void AutoSave(CommandEditor& ed) {
    const TForm10& f = ed.form;
    if (!f.CheckBox1->Checked() || !ExtensionTest(EditedPicturePath(f)) ||
        !ExtensionTest(EditedSoundPath(f)))
        return;
    // Only the key the controls hold: a number typed or a failed load applies nothing.
    const std::optional<int> k = ParseWholeNumber(f.Edit1->Text());
    if (ed.ShownKey == 0 || k != ed.ShownKey)
        return;
    Button6Click(ed);
}

void ScrollBar1Change(CommandEditor& ed) {
    const std::optional<int> k = detail::EditedKeyNumber(ed);
    if (!k)
        return;
    const int kind = detail::ShapeKindOfKey(*k);
    if (kind != ShapePlane && kind != ShapeDisk)
        return;
    const int position = ed.form.ScrollBar1->Position();
    KeyFields(*k, ColKeyDepth) = Cell(position);
    ed.form.Edit3->SetText(std::to_string(position));
    setAlpha(KeyObject(*k), position);
}

void ScrollBar4Change(CommandEditor& ed) {
    diskSlider(ed, ed.form.ScrollBar4, ed.form.Edit13, ColShapeParam1, &scene::Disk::SetInnerRadius,
               100);
}
void ScrollBar5Change(CommandEditor& ed) {
    diskSlider(ed, ed.form.ScrollBar5, ed.form.Edit14, ColShapeParam2, &scene::Disk::SetOuterRadius,
               100);
}
void ScrollBar6Change(CommandEditor& ed) {
    diskSlider(ed, ed.form.ScrollBar6, ed.form.Edit15, ColShapeParam3, &scene::Disk::SetStartAngle,
               1);
}
void ScrollBar7Change(CommandEditor& ed) {
    diskSlider(ed, ed.form.ScrollBar7, ed.form.Edit16, ColShapeParam4, &scene::Disk::SetSweepAngle,
               1);
}

void Button9Click(CommandEditor& ed) {
    const QString caption = ed.form.Button9->text();
    ed.form.Button9->setText(QStringLiteral("Wait"));
    bool restarted = false;
    ui::RunGuarded([&] {
        AutoSave(ed);
        restarted = ed.links.reloadSaveRestart && ed.links.reloadSaveRestart();
    });
    // A run that stopped has said why; the button is usable again.
    if (!restarted)
        ed.form.Button9->setText(caption);
}

} // namespace tolvane::editor
