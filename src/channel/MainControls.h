#pragma once
// The main window's menu panel and pop-up menu: design mode "D", move mode "M", follow the
// pointer "F", suspend "S", the home page, pin "P", quit "Q" and restart "R";
// the panel's hover heights and the hint popup's refresh timer. The edit menu (Cut, Copy,
// Paste) belongs to the editor subsystem.
//
// Design mode and move mode each suspend the scripts' hotkeys (the key set's
// "AutohotkeySuspend" keys) when they start and let them resume when they end, and each
// switches auto-hide off.
#include "core/ScriptLauncher.h"
#include "interaction/MoveMode.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <string>

namespace tolvane {

class TForm1;
class TForm3;
class TForm7;
class TForm8;

// Where the product button and "Info on website" lead.
inline constexpr const char* HomePageUrl = "https://tolvane.org/";

// Heights of the menu panel while the pointer is on it, and on the product button.
inline constexpr int MenuPanelHoverHeight = 88;
inline constexpr int MenuPanelButtonHoverHeight = 85;
// How far the hint popup steps down when the pointer reaches the product button.
inline constexpr int HintPopupStepDown = 100;

struct MainControlsLinks {
    // Where the scripts and the interpreter are, for a restart (what start-up found).
    std::function<ScriptPlace()> scriptPlace;
    // The main window's stay-on-top state; design mode takes it off.
    std::function<void(bool)> setMainStaysOnTop;
    // Opens an address with the desktop's browser.
    std::function<bool(const QUrl&)> openUrl;
};

struct MainControls {
    TForm1& form1;
    TForm3& form3;
    TForm7& form7;
    TForm8& form8;
    std::shared_ptr<MoveModeContext> moveMode;
    MainControlsLinks links;
};

// The boxes.
void CheckBox2Change(MainControls& c); // "D" design mode
void CheckBox3Change(MainControls& c); // "M" move mode
void CheckBox7Change(MainControls& c); // "F" follow the pointer
// The buttons.
void Button6Click(MainControls& c);  // "S" suspend or resume the scripts' hotkeys
void Button7Click(MainControls& c);  // the home page
void Button8Click(MainControls& c);  // "P" pin the menu panel
void Button9Click(MainControls& c);  // "Q" quit
void Button10Click(MainControls& c); // "R" restart
// PopupMenu1.
void MenuItem3Click(MainControls& c); // "Design Modus"
void MenuItem4Click(MainControls& c); // "Move Modus"
void MenuItem8Click(MainControls& c); // "Info on website"
void MenuItem2Click(MainControls& c); // "Quit"
// Hover and the hint popup's refresh.
void Panel3MouseEnter(MainControls& c);
void Button7MouseEnter(MainControls& c);
void Button7MouseMove(MainControls& c);
void form8VisibleTimer1Timer(MainControls& c);

// The links of the running program: the main window's window-manager state, the desktop's
// browser and `scriptPlace` for restarts.
MainControlsLinks MainControlsLinksFor(TForm1& form1, std::function<ScriptPlace()> scriptPlace);

// Installs the handlers above on `Form1`'s menu panel, PopupMenu1 and `form8VisibleTimer1`.
// `moveMode` comes from InstallMoveMode. Call once, after every window exists; the returned
// context lives as long as the handlers.
std::shared_ptr<MainControls> InstallMainControls(TForm1& form1, TForm3& form3, TForm7& form7,
                                                  TForm8& form8,
                                                  std::shared_ptr<MoveModeContext> moveMode,
                                                  MainControlsLinks links);

} // namespace tolvane
