// Applying the command editor to a key: Set, AutoSave, the live sliders and "Reload Save and
// Restart prog". Set checks every value before it stores one, with the checks the save makes
// on the key file it writes, so a key Set accepted never blocks a save and a refused value
// leaves the key as it was. Only the picture and the mesh, which can fail to load after the
// checks, have their own messages: the key keeps its own picture or mesh and takes the rest.
// Set tells its callers whether every value of the editor is now the key's, so that nothing
// leaves a key whose edits did not all reach it.
#include "core/KeyFileWriter.h"
#include "core/KeyRecordParser.h"
#include "core/KeyTable.h"
#include "core/ShapeUnits.h"
#include "core/TextPath.h"
#include "core/WholeNumber.h"
#include "editor/CommandEditor.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cstdio>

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

// The key file holds Latin-1 text: a character beyond it would come back as "?".
void latin1(const QString& text, const std::string& what) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.unicode()));
            throw Refused(detail::KeyFileCannotHold(what, code));
        }
}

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

// A radius in hundredths, as the writer will write it back from the object.
void radius(const ui::Edit* edit, const std::string& what) {
    if (const std::optional<std::string> why =
            FieldRangeRefusal(RadiusToField(RadiusFromField(number(edit, what)))))
        throw Refused(what + " " + *why);
}

void keyFileRule(const std::optional<std::string>& why) {
    if (why)
        throw Refused(*why);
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
    for (const std::string& line : lines) {
        noLineBreak(line, "a script line");
        block += line + "\r\n";
    }
    return block;
}

// The values Set stores, checked.
struct EditorValues {
    int key = 0;
    int kind = 0;
    std::string picture, sound, scriptType, script;
};

// The edits of a shape's own values, with the name a message gives each and how Set checks
// it: one list for the text check and the value checks, so they cannot drift apart.
struct ShapeEdit {
    const ui::Edit* edit;
    const char* what;
    enum Check { Whole, Radius, Text } check;
};

std::vector<ShapeEdit> shapeEdits(const TForm10& f, int kind) {
    switch (kind) {
    case ShapePlane:
        return {{f.Edit3, "Transparency", ShapeEdit::Whole},
                {f.Edit11, "XTiles", ShapeEdit::Whole},
                {f.Edit12, "YTiles", ShapeEdit::Whole}};
    case ShapeDisk:
        return {{f.Edit3, "Transparency", ShapeEdit::Whole},
                {f.Edit13, "InnerRadius", ShapeEdit::Whole},
                {f.Edit14, "OuterRadius", ShapeEdit::Whole},
                {f.Edit15, "StartAngle", ShapeEdit::Whole},
                {f.Edit16, "SweepAngle", ShapeEdit::Whole}};
    case ShapeCylinder:
        return {{f.Edit17, "TopRadius", ShapeEdit::Radius},
                {f.Edit18, "BottomRadius", ShapeEdit::Radius}};
    case ShapeActor:
        return {{f.Edit20, "the mesh path", ShapeEdit::Text}};
    default:
        return {};
    }
}

// Every text Set would store, with the name a message gives it; the shape's own only for
// keys of that shape.
std::vector<std::pair<QString, std::string>> storedTexts(const TForm10& f, int kind) {
    std::vector<std::pair<QString, std::string>> texts = {
        {f.Edit1->text(), "the key number"},
        {f.Memo2->toPlainText(), "the picture path"},
        {f.Memo4->toPlainText(), "the sound path"},
        {f.Edit2->text(), "the script type"},
        {f.Memo5->toPlainText(), "the script"},
        {f.Edit10->text(), "Keygroup"},
        {f.Edit4->text(), "Push>Scale"},
        {f.Edit5->text(), "Push>Pitch"},
        {f.Edit6->text(), "Push>Turn"},
        {f.Edit7->text(), "RepeatKeyFreq"},
        {f.Edit8->text(), "Hidegroup"},
        {f.Edit9->text(), "Showgroup"},
    };
    for (const ShapeEdit& e : shapeEdits(f, kind))
        texts.emplace_back(e.edit->text(), e.what);
    return texts;
}

EditorValues checkedValues(const CommandEditor& ed) {
    const TForm10& f = ed.form;
    EditorValues v;
    const std::optional<int> shown = ParseWholeNumber(f.Edit1->Text());
    for (const auto& [text, what] : storedTexts(f, shown ? detail::ShapeKindOfKey(*shown) : 0))
        latin1(text, what);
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
    keyFileRule(EndRecordPictureRefusal(v.picture, v.key == RecordCount));
    v.sound = EditedSoundPath(f);
    noLineBreak(v.sound, "the sound path");
    v.scriptType = f.Edit2->Text();
    noLineBreak(v.scriptType, "the script type");
    keyFileRule(ScriptTypeRefusal(v.scriptType));
    v.script = scriptBlockOf(*f.Memo5);
    fieldText(f.Edit10->Text(), "Keygroup");
    fieldText(f.Edit8->Text(), "Hidegroup");
    fieldText(f.Edit9->Text(), "Showgroup");
    whole(f.Edit4, "Push>Scale");
    whole(f.Edit5, "Push>Pitch");
    whole(f.Edit6, "Push>Turn");
    whole(f.Edit7, "RepeatKeyFreq");
    for (const ShapeEdit& e : shapeEdits(f, v.kind)) {
        switch (e.check) {
        case ShapeEdit::Whole:
            whole(e.edit, e.what);
            break;
        case ShapeEdit::Radius:
            radius(e.edit, e.what);
            break;
        case ShapeEdit::Text:
            fieldText(e.edit->Text(), e.what);
            break;
        }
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

// The mesh's polygon mode, then its file: a mesh that does not load (an empty path among
// them) keeps the key's own file. Whether the file in `Edit20` is now the key's.
bool applyMesh(CommandEditor& ed, int k) {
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
    std::string error;
    if (mesh.find_first_not_of(" \t") == std::string::npos) {
        // The next start would build the key without a mesh: the key would be gone.
        error = "the mesh path is empty";
    } else if (actor) {
        const TextPathResult path = ResolveTextPath(mesh, detail::StartDirOf(ed));
        std::error_code ec;
        if (!path.ok())
            error = path.error;
        else if (!fs::is_regular_file(path.path, ec))
            error = "no mesh file " + path.path.string();
        else if (!actor->LoadFromFile(path.path, &error) && error.empty())
            error = "cannot load " + path.path.string();
    }
    if (!error.empty()) {
        // What the key keeps goes on a line of its own: the reason may end in a full stop of
        // its own (the mesh importer's do).
        ShowMessage(ProgramCaption(),
                    std::string(MsgMesh) + "\n" + error + "\nthe key keeps " +
                        (KeyFields(k, ColShapeParam2).Text().empty()
                             ? std::string("no mesh")
                             : "the mesh " + KeyFields(k, ColShapeParam2).Text()));
        return mesh == KeyFields(k, ColShapeParam2).Text();
    }
    KeyFields(k, ColShapeParam2) = Cell(mesh);
    f.Label21->SetCaption(mesh);
    return true;
}

// Whether every shape value of the editor is now the key's.
bool applyShape(CommandEditor& ed, const EditorValues& v) {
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
            c->SetTopRadius(RadiusFromField(*ParseNumber(f.Edit17->Text())));
            c->SetBottomRadius(RadiusFromField(*ParseNumber(f.Edit18->Text())));
        }
        break;
    }
    case ShapeActor:
        return applyMesh(ed, k);
    default:
        break;
    }
    return true;
}

// Set; whether every value of the editor is now the key's.
bool applyEditor(CommandEditor& ed) {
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

    // The picture the user chose is lost only when it differs from the key's own.
    bool complete = !pictureError || v.picture == KeyLines(k, LinePicture);
    complete = applyShape(ed, v) && complete;

    KeyFields(k, ColKeygroup) = Cell(f.Edit10->Text());
    KeyFields(k, ColPushScale) = Cell(f.Edit4->Text());
    KeyFields(k, ColPushPitch) = Cell(f.Edit5->Text());
    KeyFields(k, ColPushTurn) = Cell(f.Edit6->Text());
    KeyFields(k, ColRepeatKeyFreq) = Cell(f.Edit7->Text());
    KeyFields(k, ColPushHidegroup) = Cell(f.Edit8->Text());
    KeyFields(k, ColPushShowgroup) = Cell(f.Edit9->Text());

    if (pictureError)
        ShowMessage(ProgramCaption(), std::string(MsgPicture) + "\n" + *pictureError +
                                          "\nthe key keeps its picture, its other values are set");
    return complete;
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

bool ApplyEditorToKey(CommandEditor& ed) {
    try {
        return applyEditor(ed);
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), std::string(MsgSet) + "\n" + e.what());
    }
    return false;
}

void Button6Click(CommandEditor& ed) {
    ApplyEditorToKey(ed);
}

bool AutoSave(CommandEditor& ed) {
    const TForm10& f = ed.form;
    if (!f.CheckBox1->Checked() || !ExtensionTest(EditedPicturePath(f)) ||
        !ExtensionTest(EditedSoundPath(f)))
        return true;
    // Only the key the controls hold: a number typed or a failed load applies nothing.
    const std::optional<int> k = ParseWholeNumber(f.Edit1->Text());
    if (ed.ShownKey == 0 || k != ed.ShownKey)
        return true;
    return ApplyEditorToKey(ed);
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
        // Edits that did not all reach the key stay in the editor, unsaved.
        if (AutoSave(ed))
            restarted = ed.links.reloadSaveRestart && ed.links.reloadSaveRestart();
    });
    // A run that stopped has said why; the button is usable again.
    if (!restarted)
        ed.form.Button9->setText(caption);
}

} // namespace tolvane::editor
