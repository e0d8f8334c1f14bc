/*
 * Wires the collapsed picture window to the main window and sets up the hint popup.
 * InstallSmallWindows hooks FormShow, FormResize, the timer and the picture's mouse move through
 * lambdas that hold references to both forms and to `autohideRearm`. Showing copies the main
 * window's picture and place. Resizing and each timer tick show or hide the four frame panels by
 * the BorderLess setting, so a change of that setting reaches the frame without a resize. Moving
 * the pointer onto the picture swaps back to the main window on its stored expanded box.
 */
#include "editor/SmallWindows.h"

#include "core/Settings.h"
#include "forms/FramePanels.h"
#include "platform/ui/Align.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowState.h"

namespace tolvane::editor {
namespace {

bool borderLess() {
    return Settings.Flag(Setting::BorderLess);
}

void showFrame(TForm6& form, bool shown) {
    // Raising the panels puts them above Image2, which fills the client area, so the frame is
    // drawn over the picture.
    for (ui::Panel* p : {form.Panel1, form.Panel2, form.Panel3, form.Panel4}) {
        p->setVisible(shown);
        if (shown)
            p->raise();
    }
}

} // namespace

void FormShow(TForm6& form, TForm1& main, int& autohideRearm) {
    form.Image2->SetPicture(main.Image2->Picture());
    ui::SetAlign(form.Image2, ui::Align::Client);
    form.setGeometry(WindowGeometry(main));
    main.CheckBox4->SetChecked(false);
    // In design or move mode the window stays as the user set it (auto-hide is not re-armed).
    if (!main.CheckBox2->Checked() && !main.CheckBox3->Checked())
        autohideRearm = 1;
}

void FormResize(TForm6& form, const TForm1& main) {
    if (borderLess()) {
        showFrame(form, false);
        return;
    }
    // The frame is laid out from the main window's size, not from this window's own.
    PlaceFramePanels(form.Panel1, form.Panel2, form.Panel3, form.Panel4, main.width(),
                     main.height());
    showFrame(form, true);
}

void Timer1Timer(TForm6& form) {
    showFrame(form, !borderLess());
}

void Image2MouseMove(TForm6& form, TForm1& main) {
    form.hide();
    main.setGeometry(
        Settings.Integer(Setting::MaxWindowLeft), Settings.Integer(Setting::MaxWindowTop),
        Settings.Integer(Setting::MaxWindowWidth), Settings.Integer(Setting::MaxWindowHeight));
    main.show();
}

void FormCreate(TForm8& form) {
    form.hide();
    ui::SetAlign(form.Memo1, ui::Align::Client);
    form.Label1->SetCaption("");
    form.Label2->SetCaption("");
    form.Memo1->clear();
}

void InstallSmallWindows(TForm6& picture, TForm8& popup, TForm1& main, int& autohideRearm) {
    MakeFramelessNoFocus(&picture);
    MakeFramelessNoFocus(&popup);
    picture.OnShow = [&picture, &main, &autohideRearm] { FormShow(picture, main, autohideRearm); };
    picture.OnResize = [&picture, &main] { FormResize(picture, main); };
    picture.Timer1->OnTimer = [&picture] { Timer1Timer(picture); };
    // The frame is seen only on the window.
    picture.Timer1->SleepWhileHidden(&picture);
    picture.Image2->OnMouseMove = [&picture, &main](const ui::MouseArgs&) {
        Image2MouseMove(picture, main);
    };
    FormCreate(popup);
}

} // namespace tolvane::editor
