#include "core/DeferredStart.h"

#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"
#include "platform/window/WindowState.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tolvane {

namespace {

constexpr int kLayoutFontSize = 8;
constexpr int kLargestFontSize = 32;
constexpr int kMenuPinnedHeight = 85;
constexpr int kMenuFoldedHeight = 17;
constexpr double kLoudest = 10; // the source then stands on the listener

// A setting that is a number other than 0. An empty entry, or one that is no number, is off,
// as a flag left empty is.
bool NonZero(Setting s) {
    const auto v = Settings[s].TryNumber();
    return v && *v != 0;
}

// The volume as the program uses it: a negative value means sound off, like 0.
double VolumeSetting() {
    return std::max(0.0, Settings.Real(Setting::Volume));
}

void SetMemoFontSize(QWidget* memo, int size) {
    QFont font = memo->font();
    font.setPointSize(size);
    memo->setFont(font);
}

// The editors' font size; an unreadable or out-of-range value becomes 8 in the registry.
void ApplyFontSize(const DeferredStartWindows& w) {
    int size = RegReadInteger(GlobalKey, regvalue::FontSize, HKEY_CURRENT_USER);
    if (size > kLargestFontSize || size < kLayoutFontSize) {
        size = kLayoutFontSize;
        RegWriteInteger(GlobalKey, regvalue::FontSize, size, HKEY_CURRENT_USER);
    }
    if (size > kLayoutFontSize) {
        SetMemoFontSize(w.Form7.Memo1, size);
        SetMemoFontSize(w.Form10.Memo5, size);
    }
}

void ApplyMenuPin(const DeferredStartWindows& w) {
    const bool pinned = Settings.Flag(Setting::PinShowmenu);
    QWidget* menu = w.Form1.Panel3;
    menu->resize(menu->width(), pinned ? kMenuPinnedHeight : kMenuFoldedHeight);
    w.Form3.CheckBox13->SetChecked(pinned);
}

// The main window's "F" box starts ticked; only the off case touches the boxes.
void ApplyFollowPointer(const DeferredStartWindows& w) {
    const bool follow = Settings.Flag(Setting::FolowToTheMousePointer);
    RegWriteInteger(KeySetKey(KeySetName), regvalue::Folowpointer, follow ? 1 : 0,
                    HKEY_CURRENT_USER);
    if (!follow) {
        w.Form1.CheckBox7->SetChecked(false);
        w.Form3.CheckBox12->SetChecked(false);
    }
}

// The transparency label shows the bar as it stands now; the opacity step moves the bar later.
void ApplyLabels(const DeferredStartWindows& w) {
    w.Form3.Label4->SetCaption(std::to_string(std::max(0, Settings.Integer(Setting::Volume))));
    w.Form3.Label28->SetCaption(std::to_string(w.Form3.ScrollBar2->Position()));
}

void ApplyNormalState(const DeferredStartWindows& w) {
    w.Form1.setWindowState(w.Form1.windowState() &
                           ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void HideFloor(const DeferredStartWindows& w) {
    w.Scene.Floor->SetVisible(false);
    w.Scene.GLLines1->SetVisible(false);
}

// In this order; their handlers belong to the pollers.
void StartPollers(const DeferredStartWindows& w) {
    TForm1& f = w.Form1;
    for (ui::Timer* t :
         {f.Timerautohide1, f.Timerloadpicture, f.Timerloadpicture2, f.Timerloadpicture3,
          f.Timerloadpicture4, f.Timerloadpicture5, f.Timerhideshowmovesizeturnkey,
          f.Timerhideshowmovesizeturnkey2, f.Timerhideshowmovesizeturnkey3,
          f.Timerhideshowmovesizeturnkey4, f.Timerhideshowmovesizeturnkey5, f.Timermix})
        t->SetEnabled(true);
}

// The registry gets the edit's text, so that it holds what the design window shows.
void ApplyZoom(const DeferredStartWindows& w) {
    const double zoom = Settings.Real(Setting::ZoomCamScale);
    w.Form3.Edit22->SetText(std::to_string(Settings.Integer(Setting::ZoomCamScale)));
    w.Scene.GLCamera1->SetSceneScale(static_cast<float>(zoom / 100));
    RegWriteString(KeySetKey(KeySetName) + CamSubkey, regvalue::ZoomCamScale,
                   w.Form3.Edit22->Text(), HKEY_CURRENT_USER);
}

void ApplyFrame(const DeferredStartWindows& w) {
    const bool hide = Settings.Flag(Setting::BorderLess);
    for (QWidget* p : {w.Form1.Panel4, w.Form1.Panel5, w.Form1.Panel6, w.Form1.Panel7})
        p->setVisible(!hide);
}

void ApplyStayOnTop(const DeferredStartWindows& w) {
    const bool onTop = Settings.Flag(Setting::AlwaysOnTop);
    WindowStatesOf(w.Form1).SetStaysOnTop(onTop);
    w.Form3.CheckBox9->SetChecked(onTop);
}

// From here on the keys are drawn.
void ShowKeys(const DeferredStartWindows& w) {
    w.Scene.GLDummyCube1->SetVisible(true);
}

// The box goes on before the boxes are ticked: their handlers may move the window again.
void ApplyWindowBox(const DeferredStartWindows& w) {
    const bool collapsed = Settings.Flag(Setting::AutoHide);
    const BoxRect box = BoxRectOf(Settings, collapsed ? WindowBox::Collapsed : WindowBox::Expanded);
    // An explicit geometry: the window manager places it where the box says.
    w.Form1.setGeometry(box.left, box.top, box.width, box.height);
    w.Form1.CheckBox4->SetChecked(collapsed);
    w.Form3.CheckBox4->SetChecked(collapsed);
}

void ApplyOpacity(const DeferredStartWindows& w) {
    const int alpha = Settings.Byte(Setting::WindowAlpha);
    w.Form1.setWindowOpacity(alpha / 255.0);
    w.Form3.ScrollBar2->SetPosition(alpha);
}

// X, then Y, then Z.
void ApplyCameraPosition(const DeferredStartWindows& w) {
    scene::Camera& camera = *w.Scene.GLCamera1;
    camera.SetPositionX(static_cast<float>(Settings.Real(Setting::CamPosX) / 100));
    camera.SetPositionY(static_cast<float>(Settings.Real(Setting::CamPosY) / 100));
    camera.SetPositionZ(static_cast<float>(Settings.Real(Setting::CamPosZ) / 100));
}

void ApplyAxes(const DeferredStartWindows& w) {
    const bool show = NonZero(Setting::ShowAxis);
    MainScene& s = w.Scene;
    for (scene::Object* arrow : {s.GLArrowLine1, s.GLArrowLine2, s.GLArrowLine3})
        arrow->SetVisible(show);
    s.GLDummyCube2->SetShowAxes(show);
    w.Form3.CheckBox11->SetChecked(show);
}

// The source stands `volume` units along X, the listener at 10: the higher the volume, the
// nearer the source and the louder every sound. Returns whether the start sound is due.
bool ApplyVolume(const DeferredStartWindows& w) {
    const double volume = VolumeSetting();
    w.Form3.ScrollBar1->SetPosition(RoundHalfEven(std::min(volume, kLoudest)));
    if (volume == 0) {
        w.Form1.CheckBox1->SetChecked(false);
        return false;
    }
    w.Scene.speaker1->SetPositionX(static_cast<float>(std::min(volume, kLoudest)));
    return true;
}

// Each source may only tick the boxes.
void ApplyTouch(const DeferredStartWindows& w) {
    if (NonZero(Setting::PosMousePointerRespons)) {
        w.Form3.CheckBox14->SetChecked(true);
        w.Form3.CheckBox15->SetChecked(true);
    }
    if (RegReadInteger(GlobalKey, regvalue::Touchscreen, HKEY_CURRENT_USER) == 1)
        w.Form3.CheckBox14->SetChecked(true);
    if (RegReadInteger(GlobalKey, regvalue::TouchDelay, HKEY_CURRENT_USER) == 1)
        w.Form3.CheckBox15->SetChecked(true);
}

struct Step {
    const char* what;
    std::function<void()> run;
};

} // namespace

bool ShowOBJTimer1Timer(const DeferredStartWindows& w) {
    // Stopped first: a message box shown by a step's handler runs the event loop, and the
    // timer must not tick again from there.
    w.Form1.ShowOBJTimer1->SetEnabled(false);

    bool startSound = false;
    const Step steps[] = {
        {"font size", [&] { ApplyFontSize(w); }},
        {"PinShowmenu", [&] { ApplyMenuPin(w); }},
        {"FolowToTheMousePointer", [&] { ApplyFollowPointer(w); }},
        {"labels", [&] { ApplyLabels(w); }},
        {"window state", [&] { ApplyNormalState(w); }},
        {"floor", [&] { HideFloor(w); }},
        {"timers", [&] { StartPollers(w); }},
        {"ZoomCamScale", [&] { ApplyZoom(w); }},
        {"BorderLess", [&] { ApplyFrame(w); }},
        {"AlwaysOnTop", [&] { ApplyStayOnTop(w); }},
        {"keys", [&] { ShowKeys(w); }},
        {"window box", [&] { ApplyWindowBox(w); }},
        {"WindowAlpha", [&] { ApplyOpacity(w); }},
        {"camera position", [&] { ApplyCameraPosition(w); }},
        {"ShowAxis", [&] { ApplyAxes(w); }},
        {"Volume", [&] { startSound = ApplyVolume(w); }},
        {"touch", [&] { ApplyTouch(w); }},
    };
    std::string failures;
    for (const Step& step : steps) {
        try {
            step.run();
        } catch (const std::exception& e) {
            failures += std::string(failures.empty() ? "" : "\n") + step.what + ": " +
                        EchoedValue(e.what());
        } catch (...) {
            failures += std::string(failures.empty() ? "" : "\n") + step.what + ": unknown failure";
        }
    }
    if (!failures.empty())
        ShowMessage(ProgramCaption(), "error, at start, " + failures);
    return startSound;
}

void InstallDeferredStart(const DeferredStartWindows& w) {
    auto done = std::make_shared<bool>(false);
    TForm1* form1 = &w.Form1;
    w.Form1.ShowOBJTimer1->OnTimer = [w, done, form1] {
        if (*done)
            return;
        *done = true;
        if (ShowOBJTimer1Timer(w))
            QTimer::singleShot(0, form1, [form1] { form1->startsound1->OnClick.Dispatch(); });
    };
}

WindowStates& WindowStatesOf(QWidget& window) {
    static const char* const kName = "tolvane-window-states";
    for (QObject* child : window.children())
        if (child->objectName() == QLatin1String(kName))
            if (auto* states = dynamic_cast<WindowStates*>(child))
                return *states;
    auto* states = new WindowStates(&window);
    states->setObjectName(QLatin1String(kName));
    return *states;
}

} // namespace tolvane
