#pragma once
// Auto-hide and idle mode: the last step of every tick of the window command timer.
//
// With auto-hide on (the main window's "A" box `CheckBox4` ticked) the window shrinks to its
// collapsed box as soon as the pointer leaves it and hides behind the collapsed-window
// picture `Form6`; the pointer on that picture brings it back on its expanded box (Form6's own
// handler), and the next pointer move over the 3D view ticks "A" again (the view's handler,
// through AutohideRearm). With idle mode on (setting IdleModus) the window shows the still
// picture (`Panel8`) instead of the 3D view while the pointer is away. Either way the hint
// popup `Form8` and the menu panel `Panel3` show only while the pointer is over the window.
//
// One step runs block A while "A" is ticked, then block B while it is unticked: when block A
// has just collapsed the window (which unticks "A"), block B runs in the same tick.
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>

namespace tolvane {

class TForm1;
class TForm3;
class TForm6;
class TForm8;

// The pointer counts as inside `window` on its edges and on the column and row just beyond
// its right and bottom edges: left <= x <= left + width and top <= y <= top + height.
bool PointerInside(const QRect& window, QPoint pointer);

struct AutoHideWindows {
    TForm1& form1;
    TForm3& form3;
    TForm6& form6; // the collapsed-window picture
    TForm8& form8; // the key-hint popup
};

class AutoHide {
public:
    // `autohideRearm` is the program-wide flag: 1 while the next pointer move over the view is
    // to tick "A" again. `keySetKey` is the key set's registry key ("Hidewindow" is read
    // there).
    AutoHide(const AutoHideWindows& windows, int& autohideRearm, const std::string& keySetKey);

    // The step, with the pointer as the window command timer sampled it in this tick.
    void Step(QPoint cursorPos);

    // `TForm1.CheckBox4Change`: "A" ticked switches auto-hide on in the settings and the design
    // window and disarms the re-arm; unticked switches it off in both.
    void CheckBox4Change();
    // `TForm1.Image2MouseMove`: the pointer on the main window's collapsed picture puts the
    // window back on its expanded box (writing only what differs), shows the view and the
    // window in front, and re-arms auto-hide.
    void Image2MouseMove();

private:
    void Collapse();
    void ExpandWithAutoHide();
    void PointerAway();
    void PointerOver();
    // The popup comes up (once more) when the pointer is over the window at rest.
    void HintRefresh();
    void HideHintWhenOff();
    bool MoveMode() const;
    // Design or move mode: nothing re-arms auto-hide meanwhile.
    bool AutoHideHeld() const;
    void SetBoxIfDifferent(bool expanded);

    AutoHideWindows w_;
    int& rearm_;
    std::string key_;
};

// Installs `TForm1.CheckBox4Change` on "A" and `TForm1.Image2MouseMove` on the main window's
// `Image2`; the window command timer runs the step (InstallWindowCommands). The handlers keep
// the returned object alive; `autohideRearm` must outlive the windows.
std::shared_ptr<AutoHide> InstallAutoHide(TForm1& form1, TForm3& form3, TForm6& form6,
                                          TForm8& form8, int& autohideRearm,
                                          const std::string& keySetKey);

} // namespace tolvane
