#include "channel/WindowCommands.h"

#include "channel/AutoHide.h"
#include "channel/ChannelStop.h"
#include "channel/CommandChannel.h"
#include "channel/KeyRange.h"
#include "channel/MixPoller.h"
#include "channel/PollerSleep.h"
#include "core/DeferredStart.h"
#include "core/KeyTable.h"
#include "core/ProgramPaths.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/TextPath.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm8.h"
#include "platform/report/Report.h"
#include "platform/scene/Object.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Timer.h"
#include "platform/window/WindowActivity.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowState.h"

#include <QCursor>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace tolvane {
namespace {

// Value names as strings, made once: an idle tick allocates nothing of its own.
const std::string kRestart = regvalue::Restart;
const std::string kHidewindow = regvalue::Hidewindow;
const std::string kStartAuto = regvalue::StartAuto;
const std::string kLeft = regvalue::BoxLeft;
const std::string kTop = regvalue::BoxTop;
const std::string kWidth = regvalue::BoxWidth;
const std::string kHeight = regvalue::BoxHeight;
const std::string kHidegroupAuto = regvalue::HidegroupAuto;
const std::string kHidegroup = regvalue::Hidegroup;
const std::string kShowgroupAuto = regvalue::ShowgroupAuto;
const std::string kShowgroup = regvalue::Showgroup;
const std::string kX = regvalue::PointerX;
const std::string kY = regvalue::PointerY;

bool isLeftWord(const std::string& t) {
    return t == "right" || t == "left" || t == "center";
}
bool isTopWord(const std::string& t) {
    return t == "top" || t == "bottom" || t == "center";
}

// A label or title shows `text` (Latin-1); set only when it shows something else, so that an
// unchanged value costs a comparison and no allocation.
bool differs(const QString& shown, const char* text) {
    return shown != QLatin1StringView(text);
}

// Rounded to a whole number, halves to even; far out values stay at the int range's ends.
int roundedHundredths(double v) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return RoundHalfEven(std::clamp(v, lo, hi));
}

// The frame is in front when the window's last child widgets are the four frame panels in
// their order and then the menu panel: bringing them to the front again would change nothing.
bool frameInFront(TForm1& f) {
    QWidget* const order[] = {f.Panel4, f.Panel5, f.Panel6, f.Panel7, f.Panel3};
    int want = 4;
    const QObjectList& children = f.children();
    for (auto it = children.crbegin(); it != children.crend() && want >= 0; ++it) {
        if (!(*it)->isWidgetType() || static_cast<QWidget*>(*it)->isWindow())
            continue;
        if (*it != order[want])
            return false;
        --want;
    }
    return want < 0;
}

} // namespace

WindowCommands::WindowCommands(const WindowCommandWindows& windows, WindowCommandLinks links,
                               std::shared_ptr<AutoHide> autoHide)
    : w_(windows), links_(std::move(links)), autoHide_(std::move(autoHide)),
      key_(KeySetKey(links_.keySetName)), maxKey_(key_ + BoxRegistryKey(WindowBox::Expanded)),
      minKey_(key_ + BoxRegistryKey(WindowBox::Collapsed)), cursorKey_(key_ + CursorSubkey) {
    if (links_.screen.readWorkArea)
        workArea_ = links_.screen.readWorkArea();
}

int32_t WindowCommands::Read(const std::string& key, const std::string& name) const {
    return RegReadInteger(key, name, HKEY_CURRENT_USER);
}

std::string WindowCommands::ReadText(const std::string& key, const std::string& name) const {
    return RegReadString(key, name, HKEY_CURRENT_USER);
}

void WindowCommands::Write(const std::string& key, const std::string& name, int32_t value) const {
    RegWriteInteger(key, name, value, HKEY_CURRENT_USER);
}

void WindowCommands::Restart() {
    if (!TriggerSet(Read(key_, kRestart))) {
        restartStarted_ = false;
        return;
    }
    if (restartStarted_)
        return;
    restartStarted_ = true;
    if (!links_.scriptPlace)
        throw ScriptStartError("no work directory to restart from");
    RestartProgram(links_.scriptPlace(), links_.keySetName);
}

bool WindowCommands::HideWindow() {
    TForm1& f = w_.form1;
    if (f.CheckBox2->Checked() || f.CheckBox3->Checked())
        return true;
    const int32_t v = Read(key_, kHidewindow);
    if (v == HidewindowHide) {
        w_.form8.hide();
        f.hide();
        return false;
    }
    if (v == HidewindowShow) {
        f.show();
        RegWriteResetInteger(key_, kHidewindow, HidewindowIdle, HidewindowShow);
    }
    return true;
}

// Every tick, from the settings: each write leaves a state that is already so unchanged.
void WindowCommands::ApplyOptions() {
    TForm1& f = w_.form1;
    TForm3& d = w_.form3;
    MainScene& s = w_.scene;

    // No drag mode outlives design mode.
    if (!f.CheckBox2->Checked())
        d.RadioButton3->SetChecked(true);

    // The menu panel stays centred whichever box the window has.
    const int left = RoundHalfEven(f.width() / 2.0 - f.Panel3->width() / 2.0);
    if (f.Panel3->x() != left)
        f.Panel3->move(left, f.Panel3->y());

    QWidget* const frame[] = {f.Panel4, f.Panel5, f.Panel6, f.Panel7};
    if (Settings.Flag(Setting::BorderLess)) {
        for (QWidget* p : frame)
            p->hide();
    } else {
        for (QWidget* p : frame)
            p->show();
        // In front of the view and the pictures; the menu panel, which the top frame would
        // cut in half, stays on top of them.
        if (!frameInFront(f)) {
            for (QWidget* p : frame)
                p->raise();
            f.Panel3->raise();
        }
    }

    const bool onTop = Settings.Flag(Setting::AlwaysOnTop);
    if (links_.setStaysOnTop)
        links_.setStaysOnTop(onTop);
    d.CheckBox9->SetChecked(onTop);

    // The taskbar timer hides the button; it rests while the button is to show.
    const bool taskbar = Settings.Flag(Setting::ShowInTaskbar);
    f.Timershowintaskbar1->SetEnabled(!taskbar);
    d.CheckBox10->SetChecked(taskbar);

    const bool axes = !Settings.Equals(Setting::ShowAxis, 0);
    for (scene::Object* arrow :
         {static_cast<scene::Object*>(s.GLArrowLine1), static_cast<scene::Object*>(s.GLArrowLine2),
          static_cast<scene::Object*>(s.GLArrowLine3)})
        arrow->SetVisible(axes);
    s.GLDummyCube2->SetShowAxes(axes);
    d.CheckBox11->SetChecked(axes);
}

void WindowCommands::PublishPointer() {
    CursorPos = links_.cursorPos ? links_.cursorPos() : QCursor::pos();
    char title[64];
    std::snprintf(title, sizeof title, "Design Modus   x %d y %d", CursorPos.x(), CursorPos.y());
    if (differs(w_.form3.windowTitle(), title))
        w_.form3.setWindowTitle(QString::fromLatin1(title));
    // Scripts read the values; they hold the same numbers until the pointer moves.
    if (pointerWritten_ && CursorPos == writtenPointer_)
        return;
    try {
        Write(cursorKey_, kX, CursorPos.x());
        Write(cursorKey_, kY, CursorPos.y());
    } catch (const RegistryBusy&) {
        // No command waits on it: the next tick writes the pointer as it is then, and the
        // window's own steps go on meanwhile.
        pointerWritten_ = false;
        return;
    }
    writtenPointer_ = CursorPos;
    pointerWritten_ = true;
}

// The settings keep the camera unrounded: the key file's writer saves them.
void WindowCommands::PublishCamera() {
    const QVector3D& p = w_.scene.GLCamera1->Position();
    const double v[3] = {p.x() * 100.0, p.y() * 100.0, p.z() * 100.0};
    Settings.SetNumber(Setting::CamPosX, v[0]);
    Settings.SetNumber(Setting::CamPosY, v[1]);
    Settings.SetNumber(Setting::CamPosZ, v[2]);
    ui::Label* const labels[3] = {w_.form3.Label7, w_.form3.Label8, w_.form3.Label9};
    const char names[3] = {'x', 'y', 'z'};
    for (int i = 0; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%c %d", names[i], roundedHundredths(v[i]));
        if (differs(labels[i]->text(), text))
            labels[i]->SetCaption(text);
    }
}

bool WindowCommands::TakeBox(WindowBox box) {
    const bool expanded = box == WindowBox::Expanded;
    const std::string& sub = expanded ? maxKey_ : minKey_;
    if (!TriggerSet(Read(sub, kStartAuto)))
        return true;
    const BoxEntries e = EntriesOf(box);
    const std::string leftText = ReadText(sub, kLeft);
    const std::string topText = ReadText(sub, kTop);
    Settings[e.width] = Cell(WholeNumberOf(ReadText(sub, kWidth), regvalue::BoxWidth));
    Settings[e.height] = Cell(WholeNumberOf(ReadText(sub, kHeight), regvalue::BoxHeight));
    // A word of the other field is no word here: its conversion fails first.
    if (!isLeftWord(leftText))
        Settings[e.left] = Cell(WholeNumberOf(leftText, regvalue::BoxLeft));
    if (!isTopWord(topText))
        Settings[e.top] = Cell(WholeNumberOf(topText, regvalue::BoxTop));
    if (const std::optional<std::string> wrong = ResolvePositionTexts(
            leftText, topText, Settings[e.width], Settings[e.height], Settings[e.left],
            Settings[e.top], links_.screen, workArea_, expanded)) {
        ReportPositionWordError(*wrong);
        MarkErrorEnd();
        w_.form1.close();
        return false;
    }
    ClampBoxEntries(Settings, box, links_.screen);
    if (!expanded) {
        // Auto-hide puts the window there when it collapses.
        RegWriteResetInteger(sub, kStartAuto, TriggerIdle, 1);
        return true;
    }
    TForm1& f = w_.form1;
    // Asked of the window system whenever it has the window elsewhere, whatever the toolkit
    // believes.
    const QPoint place(Settings.Integer(e.left), Settings.Integer(e.top));
    PlaceWindow(f, QRect(place, f.size()));
    RegWriteResetInteger(sub, kStartAuto, TriggerIdle, 1);
    const BoxRect size = ClampBox({0, 0, WholeNumberOf(ReadText(sub, kWidth), regvalue::BoxWidth),
                                   WholeNumberOf(ReadText(sub, kHeight), regvalue::BoxHeight)},
                                  DesktopOf(links_.screen));
    PlaceWindow(f, QRect(f.pos(), QSize(size.width, size.height)));
    return true;
}

void WindowCommands::Groups(const std::string& trigger, const std::string& lettersName,
                            bool visible) {
    if (!TriggerSet(Read(key_, trigger)))
        return;
    const std::string letters = ReadText(key_, lettersName);
    const int last = std::min(RecordCount - 1, MaxKeys);
    for (int k = 1; k <= last && !letters.empty(); ++k) {
        const std::string group = KeyFields(k, ColKeygroup).Text();
        if (group.size() != 1 || letters.find(group[0]) == std::string::npos)
            continue;
        if (scene::Object* o = KeyObjectOfShape(k).object)
            o->SetVisible(visible);
    }
    RegWriteResetInteger(key_, trigger, TriggerIdle, 1);
}

void WindowCommands::Tick() {
    RegRunPollTick(memory_, [this] { Steps(); });
}

void WindowCommands::Steps() {
    Restart();
    if (!HideWindow())
        return;
    ApplyOptions();
    PublishPointer();
    PublishCamera();
    if (!TakeBox(WindowBox::Expanded) || !TakeBox(WindowBox::Collapsed))
        return;
    Groups(kHidegroupAuto, kHidegroup, false);
    Groups(kShowgroupAuto, kShowgroup, true);
    if (autoHide_)
        autoHide_->Step(CursorPos);
}

void WindowCommands::Timerautohide1Timer() {
    const TickGuard guard(running_);
    if (!guard.Entered())
        return;
    ui::Timer& timer = *w_.form1.Timerautohide1;
    bool backstopOnly = false;
    if (activity_) {
        const bool moved = activity_->Take();
        const bool written = std::exchange(hiveWritten_, false);
        const bool due = std::exchange(backstopDue_, false);
        if (!moved && !written && !due) {
            Rest();
            return;
        }
        backstopOnly = !moved && !written;
        // The taskbar timer only applies a setting, and settings change with input or a
        // write to the hive: it keeps its rhythm while this timer does.
        w_.form1.Timershowintaskbar1->SetDormant(false);
    }
    const QPoint before = CursorPos;
    if (const std::optional<std::string> reason = TickFailure([this] { Tick(); })) {
        StopFailedPoller(w_.form1, *w_.form1.Timerautohide1, *reason);
        return;
    }
    // The backstop's sample found the pointer where it was: nothing to follow until an event.
    if (backstopOnly && CursorPos == before && !timer.Dormant())
        Rest();
}

void WindowCommands::Rest() {
    w_.form1.Timerautohide1->SetDormant(true);
    w_.form1.Timershowintaskbar1->SetDormant(true);
}

void WindowCommands::Wake() {
    ui::Timer& timer = *w_.form1.Timerautohide1;
    if (timer.Dormant())
        timer.SetDormant(false); // ticks at once
}

void WindowCommands::RestWhileStill(WindowActivity& activity, PollerSleep& sleep) {
    if (!activity.Watching() || !sleep.Watching())
        return;
    activity_ = &activity;
    activity.onActivity = [this] { Wake(); };
    sleep.AlsoRecheck([this] {
        if (!activity_)
            return;
        hiveWritten_ = true;
        ui::Timer& timer = *w_.form1.Timerautohide1;
        if (timer.Dormant())
            timer.SetDormant(false);
        else
            timer.TickNow(); // a window command acts as soon as its commit shows
    });
    // Without the hive's watch nothing would wake the timer for a command: it ticks on.
    sleep.AlsoWhenWatchEnds([this] { StopResting(); });
    if (activity.WatchingWarps())
        return;
    // No event reports a pointer another program warped: it is looked for once a second.
    ReportOnStderr("tolvane: " + activity.WarpWatchError() +
                   ": a pointer moved by another program is seen within a second");
    backstop_.setTimerType(Qt::CoarseTimer);
    backstop_.setInterval(1000);
    QObject::connect(&backstop_, &QTimer::timeout, [this] {
        // With the pointer where it was published, the steps would change nothing: one
        // question to the X server, on the watch's quiet connection, is all this costs.
        if (!activity_ || (w_.form1.Timerautohide1->Dormant() && pointerWritten_ &&
                           activity_->Pointer() == writtenPointer_))
            return;
        backstopDue_ = true;
        Wake();
    });
    backstop_.start();
}

void WindowCommands::StopResting() {
    if (activity_)
        activity_->onActivity = nullptr;
    activity_ = nullptr;
    backstop_.stop();
    w_.form1.Timerautohide1->SetDormant(false);
    w_.form1.Timershowintaskbar1->SetDormant(false);
}

std::shared_ptr<WindowCommands> InstallWindowCommands(const WindowCommandWindows& windows,
                                                      WindowCommandLinks links,
                                                      std::shared_ptr<AutoHide> autoHide) {
    TForm1* form1 = &windows.form1;
    if (links.keySetName.empty())
        links.keySetName = KeySetName;
    if (!links.scriptPlace)
        links.scriptPlace = [form1] {
            const TextPathResult dir = ExactTextPath(form1->WorkDir, StartDirectory());
            const TextPathResult ahk = ResolveTextPath(form1->AutoHotkeyPath, StartDirectory());
            if (!dir.ok() || form1->WorkDir.empty())
                throw ScriptStartError("no work directory to restart from: " + dir.error);
            if (!ahk.ok())
                throw ScriptStartError("no interpreter to restart with: " + ahk.error);
            return ScriptPlace{dir.path, ahk.path.string()};
        };
    // The auto-hide step asks where the main window is right after: both in one round trip.
    if (!links.cursorPos)
        links.cursorPos = [form1] { return PointerWithWindowPlace(*form1); };
    if (!links.setStaysOnTop)
        links.setStaysOnTop = [form1](bool on) { WindowStatesOf(*form1).SetStaysOnTop(on); };
    if (links.screen.width == 0 && links.screen.height == 0 && !links.screen.readWorkArea)
        links.screen = DesktopScreenInfo();
    auto commands =
        std::make_shared<WindowCommands>(windows, std::move(links), std::move(autoHide));
    windows.form1.Timerautohide1->SetCoalesced();
    windows.form1.Timerautohide1->OnTimer = [commands] { commands->Timerautohide1Timer(); };
    return commands;
}

} // namespace tolvane
