// The command editor as a window: its place, dragging, closing, the property pages, and the
// installation of every handler of the editor.
#include "core/KeyTable.h"
#include "core/ProgramPaths.h"
#include "core/RegistryPath.h"
#include "core/Settings.h"
#include "core/ToolWindowPlace.h"
#include "core/WholeNumber.h"
#include "editor/CommandEditor.h"
#include "editor/SnippetCatalogue.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

namespace tolvane::editor {

namespace {

// The editor's width, used when its opening place is worked out beside the main window's expanded
// box.
constexpr int kEditorWidth = 800;

} // namespace

namespace detail {

std::filesystem::path StartDirOf(const CommandEditor& ed) {
    return ed.links.startDir.empty() ? StartDirectory() : ed.links.startDir;
}

// Empty, non-numeric and out-of-set texts all give nullopt, e.g. "0", "abc" or a number above
// RecordCount.
std::optional<int> EditedKeyNumber(const CommandEditor& ed) {
    const std::optional<int> k = ParseWholeNumber(ed.form.Edit1->Text());
    if (!k || !IsRecordKey(*k))
        return std::nullopt;
    return k;
}

int ShapeKindOfKey(int key) {
    if (!IsRecordKey(key))
        return 0;
    // The kind must be a whole number from 1 to 6: a missing or non-numeric cell, 0, 7 or 2.5 all
    // give 0, which callers treat as "no shape page".
    const std::optional<double> kind = KeyFields(key, ColShapeKind).TryNumber();
    if (!kind || *kind < 1 || *kind > 6 || *kind != static_cast<int>(*kind))
        return 0; // 1 plane .. 6 mesh
    return static_cast<int>(*kind);
}

// The page `PropertyPage` selects, for a key of this shape: cubes and spheres have no second
// page, and the second page shows only the controls of its own shape.
void ShowPage(TForm10& f, int kind) {
    // Page 2 shows only when it is selected and the shape has one; a sphere with RadioButton6
    // checked therefore still shows page 1 (Panel4).
    const bool page2 = f.RadioButton6->Checked() && kind != ShapeCube && kind != ShapeSphere;
    f.Panel4->setVisible(!page2);
    f.Panel5->setVisible(page2 &&
                         (kind == ShapePlane || kind == ShapeCylinder || kind == ShapeActor));
    f.Panel6->setVisible(page2 && kind == ShapeDisk);
    // Within page 2 each shape sees only its own edits: plane tiles, cylinder radii, or the mesh
    // controls and picker.
    for (QWidget* w : {static_cast<QWidget*>(f.Label11), static_cast<QWidget*>(f.Edit11),
                       static_cast<QWidget*>(f.Label12), static_cast<QWidget*>(f.Edit12)})
        w->setVisible(kind == ShapePlane);
    for (QWidget* w : {static_cast<QWidget*>(f.Label18), static_cast<QWidget*>(f.Edit17),
                       static_cast<QWidget*>(f.Label19), static_cast<QWidget*>(f.Edit18)})
        w->setVisible(kind == ShapeCylinder);
    for (QWidget* w :
         {static_cast<QWidget*>(f.Label21), static_cast<QWidget*>(f.Edit20),
          static_cast<QWidget*>(f.RadioButton11), static_cast<QWidget*>(f.RadioButton12),
          static_cast<QWidget*>(f.RadioButton13), static_cast<QWidget*>(f.Button30)})
        w->setVisible(kind == ShapeActor);
}

} // namespace detail

std::string QuibWindowKey(const std::string& keySetKey) {
    return keySetKey + CommandEditorSubkey;
}

void FormCreate(CommandEditor& ed) {
    TForm10& f = ed.form;
    ed.MultiPictureState = 1;
    // Its remembered place, else beside the main window's expanded box (else where the layout
    // centred it); always wholly inside the work area, so no control is out of reach.
    const QPoint beside = BesideExpandedBox(Settings, kEditorWidth).value_or(f.pos());
    MoveIntoWorkArea(f, OpeningPlace(ReadStoredPlace(QuibWindowKey(ed.links.keySetKey), false),
                                     f.frameGeometry().size(), ScreenRects(), beside));
    // Page 2 lies exactly over page 1.
    f.Panel5->move(8, 272);
    f.Panel6->move(8, 272);
}

// Stores position and size together under the editor's registry key; the installer runs this on
// both hide and resize.
void StorePlace(const CommandEditor& ed) {
    tolvane::StorePlace(QuibWindowKey(ed.links.keySetKey), QRect(ed.form.pos(), ed.form.size()),
                        false);
}

bool FormClose(CommandEditor& ed) {
    TForm10& f = ed.form;
    bool applied = true;
    ui::RunGuarded([&] { applied = AutoSave(ed); });
    if (!applied)
        return false; // the message has said why; the edits stay in view
    // Reached only when AutoSave took every edit: the wizard's tick box, count and click mode go
    // back to their start values.
    f.CheckBox4->SetChecked(false);
    f.Edit19->SetText("1");
    f.RadioButton10->SetChecked(true);
    ed.MultiPictureState = 1;
    return true;
}

void DragMouseDown(CommandEditor& ed, int button, int x, int y) {
    // Other buttons leave the previous anchor in place.
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    ed.DragStartX = x;
    ed.DragStartY = y;
}

void DragMouseMove(CommandEditor& ed, int buttons, int x, int y) {
    // The window moves under the pointer while the anchor stays: the grabbed point follows.
    TForm10& f = ed.form;
    // x and y are in the surface's own coordinates, and the surface moves with the window, so
    // after the move the grabbed point is under the pointer again. Example: anchor (10, 10),
    // pointer at (15, 12): the window moves 5 right and 2 down.
    if (buttons & Qt::LeftButton)
        f.move(f.x() + x - ed.DragStartX, f.y() + y - ed.DragStartY);
    if (buttons & Qt::RightButton)
        f.move(f.x() + x - ed.DragStartX, f.y() + y - ed.DragStartY);
}

void Button11Click(CommandEditor& ed) {
    const std::optional<int> k = ParseWholeNumber(ed.form.Edit1->Text());
    if (!k || !IsRecordKey(*k)) {
        ShowMessage(ProgramCaption(), "error, key nr\nthe key number \"" + ed.form.Edit1->Text() +
                                          "\" names no key of this set");
        return;
    }
    // Page 2 is selected even for a key whose kind is 0; ShowPage then is not run and the panels
    // stay as they were.
    ed.form.RadioButton6->SetChecked(true);
    const int kind = detail::ShapeKindOfKey(*k);
    if (kind != 0)
        detail::ShowPage(ed.form, kind);
}

void Button12Click(CommandEditor& ed) {
    // Back to page 1: the radio button records the choice and only the second page this button
    // sits on is hidden.
    ed.form.RadioButton5->SetChecked(true);
    ed.form.Panel4->show();
    ed.form.Panel5->hide();
}

void Button13Click(CommandEditor& ed) {
    ed.form.RadioButton5->SetChecked(true);
    ed.form.Panel4->show();
    ed.form.Panel6->hide();
}

std::shared_ptr<CommandEditor> InstallCommandEditor(TForm10& form, CommandEditorLinks links) {
    // Every handler captures this shared pointer, so the editor lives as long as any of them does.
    auto ed = std::make_shared<CommandEditor>(form, std::move(links));
    TForm10& f = form;
    // Adapts a plain editor function to a handler with no arguments that calls it on this editor.
    auto on = [ed](void (*handler)(CommandEditor&)) { return [ed, handler] { handler(*ed); }; };

    f.OnHide = [ed] { StorePlace(*ed); };
    f.OnResize = [ed] { StorePlace(*ed); };
    // KeepOpen tells the window to stay open when the AutoSave did not take every edit.
    f.OnClose = [ed] { ed->form.KeepOpen = !FormClose(*ed); };
    auto press = [ed](const ui::MouseArgs& a) { DragMouseDown(*ed, a.Button, a.X, a.Y); };
    auto move = [ed](const ui::MouseArgs& a) {
        DragMouseMove(*ed, static_cast<int>(a.Buttons), a.X, a.Y);
    };
    // The same press and move handlers on the form, both group boxes and the four panels: the
    // seven drag surfaces.
    f.OnMouseDown = press;
    f.OnMouseMove = move;
    f.GroupBox1->OnMouseDown = press;
    f.GroupBox1->OnMouseMove = move;
    f.GroupBox2->OnMouseDown = press;
    f.GroupBox2->OnMouseMove = move;
    for (ui::Panel* p : {f.Panel3, f.Panel4, f.Panel5, f.Panel6}) {
        p->OnMouseDown = press;
        p->OnMouseMove = move;
    }
    // The two hidden "AutoSave to Default" boxes carry one flag.
    f.CheckBox1->OnChange = [&f] { f.CheckBox2->SetChecked(f.CheckBox1->Checked()); };
    f.CheckBox2->OnChange = [&f] { f.CheckBox1->SetChecked(f.CheckBox2->Checked()); };

    f.Button11->OnClick = on(Button11Click);
    f.Button12->OnClick = on(Button12Click);
    f.Button13->OnClick = on(Button13Click);
    f.Button5->OnClick = on(Button5Click);
    f.Button7->OnClick = on(Button7Click);
    f.Button8->OnClick = on(Button8Click);
    f.Button29->OnClick = on(Button29Click);
    // All five Set buttons, one per page layout, run the same Set.
    for (ui::Button* set : {f.Button6, f.Button10, f.Button14, f.Button15, f.Button17})
        set->OnClick = on(Button6Click);
    f.ScrollBar1->OnChange = on(ScrollBar1Change);
    f.ScrollBar4->OnChange = on(ScrollBar4Change);
    f.ScrollBar5->OnChange = on(ScrollBar5Change);
    f.ScrollBar6->OnChange = on(ScrollBar6Change);
    f.ScrollBar7->OnChange = on(ScrollBar7Change);
    f.Button9->OnClick = on(Button9Click);
    f.Button1->OnClick = on(Button1Click);
    f.Button3->OnClick = on(Button3Click);
    f.Button30->OnClick = on(Button30Click);

    // The snippet buttons: their blocks and hints come from the catalogue.
    const std::pair<ui::Button*, const char*> snippets[] = {
        {f.Button18, "1"}, {f.Button19, "2"}, {f.Button20, "3"}, {f.Button21, "4"},
        {f.Button22, "5"}, {f.Button23, "6"}, {f.Button24, "7"}, {f.Button25, "8"},
        {f.Button26, "9"}, {f.Button27, "d"}, {f.Button16, "r"}, {f.Button31, "u"}};
    for (const auto& [button, caption] : snippets) {
        // A caption with no catalogue entry gets no tooltip but still gets its click handler.
        if (const Snippet* s = FindSnippet(caption))
            button->setToolTip(QString::fromUtf8(s->hint));
        // The caption is copied into the lambda as a std::string, so the handler owns its own copy
        // of the text.
        button->OnClick = [ed, caption = std::string(caption)] {
            SnippetButtonClick(*ed, caption);
        };
    }
    f.CheckBox4->OnChange = on(CheckBox4Change);
    f.Button28->OnClick = on(Button28Click);

    // The window's opening setup runs last, after every handler is in place.
    FormCreate(*ed);
    return ed;
}

} // namespace tolvane::editor
