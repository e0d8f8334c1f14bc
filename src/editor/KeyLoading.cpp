// Choosing the key the command editor shows ("Goto", "<", ">", "L", the key click) and
// loading it: every value is converted before any control is written, so a key that cannot
// be shown leaves the editor as it was, still holding the previous key completely.
#include "core/KeyTable.h"
#include "core/WholeNumber.h"
#include "editor/CommandEditor.h"
#include "platform/ui/Messages.h"

#include <array>

namespace tolvane::editor {

namespace {

constexpr const char* MsgKeyNr = "error, key nr";

// A field shown as a whole number: a number rounded, a text only when it is one.
std::string wholeText(int key, int column) {
    const Cell& c = KeyFields(key, column);
    if (c.IsNumber()) {
        try {
            return std::to_string(c.Integer());
        } catch (const std::exception&) {
        }
    } else if (const std::optional<int> v = ParseWholeNumber(c.Text())) {
        return std::to_string(*v);
    }
    throw KeyLoadError("key " + std::to_string(key) + ": field " + std::to_string(column) + " \"" +
                       c.Text() + "\" is not a whole number");
}

// Everything a load writes, made before the first control changes.
struct KeyView {
    int kind = 0;
    std::array<std::string, 4> shape; // columns 18..21 as text
    std::string group, depth, pushScale, pushPitch, pushTurn, repeat, hide, show;
    std::string picture, sound, scriptType, script;
};

KeyView viewOf(int key) {
    KeyView v;
    v.kind = detail::ShapeKindOfKey(key);
    for (int i = 0; i < 4; ++i)
        v.shape[static_cast<size_t>(i)] = KeyFields(key, ColShapeParam1 + i).Text();
    v.group = KeyFields(key, ColKeygroup).Text();
    v.depth = wholeText(key, ColKeyDepth);
    v.pushScale = wholeText(key, ColPushScale);
    v.pushPitch = wholeText(key, ColPushPitch);
    v.pushTurn = wholeText(key, ColPushTurn);
    v.repeat = wholeText(key, ColRepeatKeyFreq);
    v.hide = KeyFields(key, ColPushHidegroup).Text();
    v.show = KeyFields(key, ColPushShowgroup).Text();
    v.picture = KeyLines(key, LinePicture);
    v.sound = KeyLines(key, LineSound);
    v.scriptType = KeyLines(key, LineScriptType);
    v.script = KeyLines(key, LineScriptBlock);
    return v;
}

void showShape(TForm10& f, const KeyView& v) {
    if (v.kind == 0)
        return;
    const bool seeThrough = v.kind == ShapePlane || v.kind == ShapeDisk;
    f.Label3->setVisible(seeThrough);
    f.Edit3->setVisible(seeThrough);
    f.ScrollBar1->setVisible(seeThrough);
    switch (v.kind) {
    case ShapePlane:
        f.Edit11->SetText(v.shape[0]);
        f.Edit12->SetText(v.shape[1]);
        break;
    case ShapeDisk:
        f.Edit13->SetText(v.shape[0]);
        f.Edit14->SetText(v.shape[1]);
        f.Edit15->SetText(v.shape[2]);
        f.Edit16->SetText(v.shape[3]);
        break;
    case ShapeCylinder:
        f.Edit17->SetText(v.shape[0]);
        f.Edit18->SetText(v.shape[1]);
        break;
    case ShapeActor: {
        f.Edit20->SetText(v.shape[1]);
        f.Label21->SetCaption(v.shape[1]);
        // A mode outside 1..3 selects no radio, so a following Set leaves the mode alone.
        const std::optional<int> mode = ParseWholeNumber(v.shape[0]);
        f.RadioButton11->SetChecked(mode == 1);
        f.RadioButton12->SetChecked(mode == 2);
        f.RadioButton13->SetChecked(mode == 3);
        break;
    }
    default:
        break;
    }
    detail::ShowPage(f, v.kind);
}

// `text` as a key number, or the message's reason.
int keyNumber(const std::string& text, const char* what) {
    const std::optional<int> n = ParseWholeNumber(text);
    if (!n)
        throw KeyLoadError(std::string(what) + " \"" + text + "\" is not a whole number");
    return *n;
}

int firstKey(const CommandEditor& ed) {
    return ed.links.firstKeyText ? keyNumber(ed.links.firstKeyText(), "the first key number") : 1;
}
int lastKey(const CommandEditor& ed) {
    return ed.links.lastKeyText ? keyNumber(ed.links.lastKeyText(), "the last key number")
                                : RecordCount - 1;
}

// Runs a navigation step; any failure is "error, key nr" with the reason on a second line.
template <class F> void navigate(F step) {
    try {
        step();
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), std::string(MsgKeyNr) + "\n" + e.what());
    }
}

// Loads n after "<" or ">" chose it: it must be an ordinary key.
void loadChosen(CommandEditor& ed, int n) {
    ed.form.Edit1->SetText(std::to_string(n));
    LoadKeyIntoEditor(ed, n);
}

} // namespace

void LoadKeyIntoEditor(CommandEditor& ed, int key) {
    ed.ShownKey = 0; // until every control holds this key
    if (!IsRecordKey(key))
        throw KeyLoadError("key " + std::to_string(key) + " is not a key of this set (1 to " +
                           std::to_string(RecordCount) + ")");
    const KeyView v = viewOf(key);
    TForm10& f = ed.form;
    showShape(f, v);
    f.Edit10->SetText(v.group);
    f.Edit3->SetText(v.depth);
    f.Edit4->SetText(v.pushScale);
    f.Edit5->SetText(v.pushPitch);
    f.Edit6->SetText(v.pushTurn);
    f.Edit7->SetText(v.repeat);
    f.Edit8->SetText(v.hide);
    f.Edit9->SetText(v.show);
    f.Memo1->Lines().Clear();
    f.GroupBox1->setTitle(ui::FromBytes(v.picture));
    SetEditedPicturePath(f, v.picture);
    f.Memo3->Lines().Clear();
    f.GroupBox2->setTitle(ui::FromBytes(v.sound));
    SetEditedSoundPath(f, v.sound);
    f.Edit2->SetText(v.scriptType);
    f.GroupBox3->setTitle(ui::FromBytes(v.scriptType));
    // The block ends with a line break; the memo shows one more, an empty last line, which
    // Set takes off again.
    f.Memo5->Lines().Clear();
    f.Memo5->Lines().Add(v.script);
    ed.ShownKey = key;
}

void LoadClickedKey(CommandEditor& ed, int key) {
    navigate([&] { LoadKeyIntoEditor(ed, key); });
}

void Button5Click(CommandEditor& ed) {
    navigate([&] {
        const int n = keyNumber(ed.form.Edit1->Text(), "the key number");
        const int first = firstKey(ed);
        const int last = lastKey(ed);
        if (n < first || n < 1) {
            ShowMessage(ProgramCaption(), "error, nr to low");
            return;
        }
        if (n > last + 1 || n > RecordCount) { // the EndRecord, last + 1, is accepted
            ShowMessage(ProgramCaption(), "error, nr to high");
            return;
        }
        LoadKeyIntoEditor(ed, n);
    });
}

void Button7Click(CommandEditor& ed) {
    navigate([&] {
        const int shown = keyNumber(ed.form.Edit1->Text(), "the key number");
        const int first = firstKey(ed);
        const int last = lastKey(ed);
        if (!AutoSave(ed))
            return; // the edits stay with their key
        int n = shown - 1;
        if (n < first)
            n = last;
        else if (n > last) // from the EndRecord or a number typed past the set
            n = last;
        loadChosen(ed, n);
    });
}

void Button8Click(CommandEditor& ed) {
    navigate([&] {
        const int shown = keyNumber(ed.form.Edit1->Text(), "the key number");
        const int first = firstKey(ed);
        const int last = lastKey(ed);
        if (!AutoSave(ed))
            return; // the edits stay with their key
        int n = shown + 1;
        if (n > last || n < first)
            n = first;
        loadChosen(ed, n);
    });
}

void Button29Click(CommandEditor& ed) {
    navigate([&] {
        ed.form.Edit1->SetText(std::to_string(RecordCount));
        LoadKeyIntoEditor(ed, RecordCount);
    });
}

} // namespace tolvane::editor
