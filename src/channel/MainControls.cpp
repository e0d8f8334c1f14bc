#include "channel/MainControls.h"

#include "core/DeferredStart.h"
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/ScriptHotkeys.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm4.h"
#include "forms/TForm5.h"
#include "forms/TForm7.h"
#include "forms/TForm8.h"
#include "platform/registry/RegStore.h"
#include "platform/window/WindowState.h"

#include <QDesktopServices>
#include <QSignalBlocker>

#include <exception>

namespace tolvane {

namespace {

std::string keySetKey() {
    return KeySetKey(KeySetName);
}

// Keys that cannot be sent (a bad value written by a script) must not leave a mode switched
// half-way or keep the program from quitting: the error is kept and raised once the handler's
// other steps are done.
class LaterError {
public:
    template <class F> void Run(F&& step) {
        try {
            step();
        } catch (...) {
            if (!error_)
                error_ = std::current_exception();
        }
    }
    void Raise() const {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::exception_ptr error_;
};

void setHeight(QWidget* w, int height) {
    w->resize(w->width(), height);
}

void showAndRaise(QWidget& w) {
    w.setVisible(true);
    w.show();
    w.raise();
}

// Unticking "A" also unticks the design window's Autohide box, whose handler ends move mode.
// While move mode is starting that must not happen: "M" keeps its tick, its handler silent.
void autoHideOffKeepingMoveMode(MainControls& c) {
    QSignalBlocker keepMoveMode(c.form1.CheckBox3);
    const bool moveMode = c.form1.CheckBox3->Checked();
    c.form1.CheckBox4->SetChecked(false);
    c.form1.CheckBox3->setChecked(moveMode);
}

void openHomePage(MainControls& c) {
    const QUrl url(QString::fromLatin1(HomePageUrl));
    if (c.links.openUrl)
        c.links.openUrl(url);
}

void quit(MainControls& c) {
    LaterError later;
    later.Run([] { SendQuitHotkey(keySetKey()); });
    c.form1.close();
    later.Raise();
}

} // namespace

void CheckBox2Change(MainControls& c) {
    TForm3& d = c.form3;
    LaterError later;
    if (c.form1.CheckBox2->Checked()) {
        later.Run([] { SendSuspendHotkey(keySetKey()); });
        for (ui::Edit* e : {d.Edit3, d.Edit4, d.Edit5, d.Edit6, d.Edit7, d.Edit8, d.Edit9, d.Edit10,
                            d.Edit11, d.Edit12, d.Edit13, d.Edit14, d.Edit15, d.Edit19})
            e->SetText("");
        c.form7.setVisible(true);
        c.form7.show();
        c.form7.showMinimized();
        showAndRaise(d);
        d.Label26->SetCaption(std::to_string(RecordCount - 1));
        c.form1.CheckBox4->SetChecked(false);
        d.CheckBox4->SetChecked(false);
        Settings.SetFlag(Setting::AlwaysOnTop, false);
        d.CheckBox9->SetChecked(false);
        if (Settings.Flag(Setting::BorderLess))
            d.CheckBox5->SetChecked(true);
        if (c.links.setMainStaysOnTop)
            c.links.setMainStaysOnTop(false);
    } else {
        d.GroupBox6->hide();
        later.Run([] { SendSuspendHotkey(keySetKey()); });
        c.form7.hide();
        d.hide();
    }
    later.Raise();
}

void CheckBox3Change(MainControls& c) {
    MoveModeContext& m = *c.moveMode;
    LaterError later;
    if (c.form1.CheckBox3->Checked()) {
        later.Run([] { SendSuspendHotkey(keySetKey()); });
        c.form8.hide();
        showAndRaise(m.form4);
        autoHideOffKeepingMoveMode(c);
        ShowOverlayOnExpandedBox(m);
    } else {
        m.form4.hide();
        m.form5.hide();
        later.Run([] { SendSuspendHotkey(keySetKey()); });
    }
    later.Raise();
}

void CheckBox7Change(MainControls& c) {
    // Value names match without regard to case: both spellings are the one value the scripts
    // and the mix poller read.
    if (c.form1.CheckBox7->Checked()) {
        RegWriteInteger(keySetKey(), regvalue::FolowpointerTicked, 1, HKEY_CURRENT_USER);
        c.form3.CheckBox12->SetChecked(true);
        Settings.SetFlag(Setting::FolowToTheMousePointer, true);
    } else {
        RegWriteInteger(keySetKey(), regvalue::Folowpointer, 0, HKEY_CURRENT_USER);
        c.form3.CheckBox12->SetChecked(false);
        Settings.SetFlag(Setting::FolowToTheMousePointer, false);
    }
}

void Button6Click(MainControls&) {
    // The scripts toggle their suspension on each press of these keys.
    SendSuspendHotkey(keySetKey());
}

void Button7Click(MainControls& c) {
    openHomePage(c);
}

void Button8Click(MainControls& c) {
    const bool pinned = !Settings.Flag(Setting::PinShowmenu);
    Settings.SetFlag(Setting::PinShowmenu, pinned);
    // The design window's box stores the value and sets the panel's height. When it already
    // shows the new state it runs no handler by itself, so the height is set through it here.
    if (c.form3.CheckBox13->Checked() == pinned)
        c.form3.CheckBox13->OnChange();
    else
        c.form3.CheckBox13->SetChecked(pinned);
}

void Button9Click(MainControls& c) {
    quit(c);
}

void Button10Click(MainControls& c) {
    if (!c.links.scriptPlace)
        throw ScriptStartError("error, the restart script's place is not known");
    RestartProgram(c.links.scriptPlace(), KeySetName);
}

void MenuItem3Click(MainControls& c) {
    showAndRaise(c.form7);
    showAndRaise(c.form3);
    c.form1.CheckBox2->SetChecked(true);
    c.form1.CheckBox4->SetChecked(false);
    c.form3.CheckBox4->SetChecked(false);
}

void MenuItem4Click(MainControls& c) {
    MoveModeContext& m = *c.moveMode;
    c.form1.CheckBox3->SetChecked(true);
    showAndRaise(m.form4);
    autoHideOffKeepingMoveMode(c);
    ShowOverlayOnExpandedBox(m);
}

void MenuItem8Click(MainControls& c) {
    openHomePage(c);
}

void MenuItem2Click(MainControls& c) {
    quit(c);
}

void Panel3MouseEnter(MainControls& c) {
    setHeight(c.form1.Panel3, MenuPanelHoverHeight);
}

void Button7MouseEnter(MainControls& c) {
    setHeight(c.form1.Panel3, MenuPanelButtonHoverHeight);
    c.form8.move(c.form8.x(), c.form8.y() + HintPopupStepDown);
}

void Button7MouseMove(MainControls& c) {
    setHeight(c.form1.Panel3, MenuPanelButtonHoverHeight);
}

void form8VisibleTimer1Timer(MainControls& c) {
    // Showing it anew brings the popup's text and place up to date.
    c.form8.hide();
    c.form8.show();
    c.form1.form8VisibleTimer1->SetEnabled(false);
}

MainControlsLinks MainControlsLinksFor(TForm1& form1, std::function<ScriptPlace()> scriptPlace) {
    MainControlsLinks links;
    links.scriptPlace = std::move(scriptPlace);
    WindowStates* states = &WindowStatesOf(form1);
    links.setMainStaysOnTop = [states](bool on) { states->SetStaysOnTop(on); };
    links.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return links;
}

std::shared_ptr<MainControls> InstallMainControls(TForm1& form1, TForm3& form3, TForm7& form7,
                                                  TForm8& form8,
                                                  std::shared_ptr<MoveModeContext> moveMode,
                                                  MainControlsLinks links) {
    auto c = std::shared_ptr<MainControls>(
        new MainControls{form1, form3, form7, form8, std::move(moveMode), std::move(links)});
    auto on = [c](void (*handler)(MainControls&)) { return [c, handler] { handler(*c); }; };
    form1.CheckBox2->OnChange = on(CheckBox2Change);
    form1.CheckBox3->OnChange = on(CheckBox3Change);
    form1.CheckBox7->OnChange = on(CheckBox7Change);
    form1.Button6->OnClick = on(Button6Click);
    form1.Button7->OnClick = on(Button7Click);
    form1.Button8->OnClick = on(Button8Click);
    form1.Button9->OnClick = on(Button9Click);
    form1.Button10->OnClick = on(Button10Click);
    form1.MenuItem3->OnClick = on(MenuItem3Click);
    form1.MenuItem4->OnClick = on(MenuItem4Click);
    form1.MenuItem8->OnClick = on(MenuItem8Click);
    form1.MenuItem2->OnClick = on(MenuItem2Click);
    form1.Panel3->OnMouseEnter = on(Panel3MouseEnter);
    form1.Button7->OnMouseEnter = on(Button7MouseEnter);
    form1.Button7->OnMouseMove = [c](const ui::MouseArgs&) { Button7MouseMove(*c); };
    form1.form8VisibleTimer1->OnTimer = on(form8VisibleTimer1Timer);
    return c;
}

} // namespace tolvane
