/*
 * Holds the key set's 26 settings in one global table and turns its window-box entries into
 * pixels. Load fills the entries from the parsed settings line. ResolvePositionWords then replaces
 * left and top words with pixel values taken from the screen size or the work area.
 * ClampBoxEntries bounds the numeric entries to the desktop. RoundHalfEven turns the doubles
 * computed by both of these back into ints.
 */
#include "core/Settings.h"

#include "core/RegistryPath.h"
#include "platform/ui/Messages.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tolvane {

// Load clears this single shared table before refilling it.
SettingsTable Settings;

void SettingsTable::Load(const std::vector<std::string>& values) {
    Clear();
    // A short line leaves the remaining entries empty after Clear.
    const int n = std::min<int>(SettingCount, static_cast<int>(values.size()));
    // Entry 0 is never filled: the array has SettingCount + 1 cells so that entry numbers index it
    // directly.
    for (int i = 1; i <= n; ++i)
        entries_[i] = Cell(values[i - 1]);
}

void SettingsTable::Clear() {
    entries_.fill(Cell());
}

Cell& SettingsTable::operator[](int entry) {
    if (entry < 1 || entry > SettingCount)
        throw std::out_of_range("setting " + std::to_string(entry) + " does not exist");
    return entries_[entry];
}

const Cell& SettingsTable::operator[](int entry) const {
    return const_cast<SettingsTable&>(*this)[entry];
}

int SettingsTable::Byte(Setting s) const {
    // Integer throws on a non-number before any clamping; 300 gives 255 and -5 gives 0.
    return std::clamp(Integer(s), 0, 255);
}

bool SettingsTable::Equals(Setting s, double value) const {
    auto v = (*this)[s].TryNumber();
    // TryNumber gives nothing for empty or non-numeric text, so such an entry equals no value.
    return v && *v == value;
}

BoxEntries EntriesOf(WindowBox box) {
    if (box == WindowBox::Expanded)
        return {Setting::MaxWindowLeft, Setting::MaxWindowTop, Setting::MaxWindowWidth,
                Setting::MaxWindowHeight};
    return {Setting::MinWindowLeft, Setting::MinWindowTop, Setting::MinWindowWidth,
            Setting::MinWindowHeight};
}

const char* BoxRegistryKey(WindowBox box) {
    return box == WindowBox::Expanded ? ExpandedBoxSubkey : CollapsedBoxSubkey;
}

BoxRect BoxRectOf(const SettingsTable& settings, WindowBox box) {
    const BoxEntries e = EntriesOf(box);
    return {settings.Integer(e.left), settings.Integer(e.top), settings.Integer(e.width),
            settings.Integer(e.height)};
}

int RoundHalfEven(double value) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // The comparisons are negated so that NaN fails both and returns the int minimum.
    if (!(value > lo))
        return std::numeric_limits<int>::min();
    if (!(value < hi))
        return std::numeric_limits<int>::max();
    // Not std::nearbyint: that follows the floating-point rounding mode of the moment.
    const double low = std::floor(value);
    // diff lies in [0, 1). For 808.5, low is 808 and diff is 0.5; 808 is even, so it stays. For
    // -2.5, low is -3, which is odd, so the result is -2.
    const double diff = value - low;
    double r;
    if (diff < 0.5)
        r = low;
    else if (diff > 0.5)
        r = low + 1;
    else
        r = std::fmod(low, 2.0) == 0 ? low : low + 1;
    return static_cast<int>(r);
}

std::optional<std::string> ResolvePositionTexts(const std::string& leftText,
                                                const std::string& topText, const Cell& width,
                                                const Cell& height, Cell& left, Cell& top,
                                                const ScreenInfo& screen, WorkArea& workArea,
                                                bool readWorkArea) {
    // Each rule tests the texts as they were before any rule ran, in this order.
    if (leftText == "center")
        left = Cell(RoundHalfEven(screen.width / 2.0 - width.Number() / 2.0));
    // With a screen height of 1080 and a height of 301: 540 - 150.5 = 389.5, rounded to the even
    // 390.
    if (topText == "center")
        top = Cell(RoundHalfEven(screen.height / 2.0 - height.Number() / 2.0));
    if (leftText == "left")
        left = Cell(0);
    if (leftText == "right")
        left = Cell(RoundHalfEven(screen.width - width.Number()));
    if (leftText == "top" || leftText == "bottom")
        return std::string(TopOrBottomInLeftError);
    if (topText == "top")
        top = Cell(0);
    if (topText == "left" || topText == "right")
        return std::string(LeftOrRightInTopError);
    // The work area is refreshed only for the expanded box when a reader exists. Otherwise
    // "bottom" uses whatever the caller's workArea already holds.
    if (readWorkArea && screen.readWorkArea)
        workArea = screen.readWorkArea();
    // A work-area bottom of 1040 and a height of 200 give a top of 840.
    if (topText == "bottom")
        top = Cell(RoundHalfEven(workArea.bottom - height.Number()));
    return std::nullopt;
}

std::optional<std::string> ResolvePositionWords(SettingsTable& settings, WindowBox box,
                                                const ScreenInfo& screen, WorkArea& workArea) {
    const BoxEntries e = EntriesOf(box);
    // The texts are copied first because left and top are passed by reference and are rewritten
    // while the rules still test the old texts.
    const std::string leftText = settings[e.left].Text();
    const std::string topText = settings[e.top].Text();
    return ResolvePositionTexts(leftText, topText, settings[e.width], settings[e.height],
                                settings[e.left], settings[e.top], screen, workArea,
                                box == WindowBox::Expanded);
}

namespace {

struct Span {
    double low, high;
};

// Where a box's corner and size may lie along one axis of a desktop at `origin`, `size` long.
Span CornerSpan(int origin, int size) {
    // The sum is in double, so it cannot overflow int. With origin 0 and size 1920, the corner may
    // lie from -1920 to 3840.
    return {static_cast<double>(origin) - size, static_cast<double>(origin) + 2.0 * size};
}

double Clamped(double v, Span s) {
    return std::clamp(v, s.low, s.high);
}

} // namespace

ScreenRect DesktopOf(const ScreenInfo& screen) {
    if (screen.desktop.width > 0 && screen.desktop.height > 0)
        return screen.desktop;
    return ScreenRect{0, 0, screen.width, screen.height};
}

BoxRect ClampBox(const BoxRect& box, const ScreenRect& desktop) {
    if (desktop.width <= 0 || desktop.height <= 0)
        return box;
    const Span x = CornerSpan(desktop.x, desktop.width);
    const Span y = CornerSpan(desktop.y, desktop.height);
    return {static_cast<int>(Clamped(box.left, x)), static_cast<int>(Clamped(box.top, y)),
            static_cast<int>(Clamped(box.width, {0, static_cast<double>(desktop.width)})),
            static_cast<int>(Clamped(box.height, {0, static_cast<double>(desktop.height)}))};
}

void ClampBoxEntries(SettingsTable& settings, WindowBox box, const ScreenInfo& screen) {
    const ScreenRect desktop = DesktopOf(screen);
    if (desktop.width <= 0 || desktop.height <= 0)
        return;
    const BoxEntries e = EntriesOf(box);
    const struct {
        Setting entry;
        Span span;
    } limits[] = {{e.left, CornerSpan(desktop.x, desktop.width)},
                  {e.top, CornerSpan(desktop.y, desktop.height)},
                  {e.width, {0, static_cast<double>(desktop.width)}},
                  {e.height, {0, static_cast<double>(desktop.height)}}};
    for (const auto& l : limits) {
        const std::optional<double> v = settings[l.entry].TryNumber();
        if (!v)
            continue;
        // A width of 16000 on a desktop 3840 wide becomes 3840. An in-range fraction keeps its
        // text unrounded.
        const double c = Clamped(*v, l.span);
        // A number within bounds keeps its own text, so the key file is written back as read.
        if (c != *v)
            settings[l.entry] = Cell(RoundHalfEven(c));
    }
}

ScreenInfo DesktopScreenInfo() {
    const ScreenRect screen = PrimaryScreenGeometry();
    ScreenInfo info;
    info.width = screen.width;
    info.height = screen.height;
    info.desktop = VirtualDesktopGeometry();
    // Each call reads the work area anew, so the expanded box gets the current area rather than
    // one fixed when this info was built.
    info.readWorkArea = [] {
        const ScreenRect r = PrimaryWorkArea();
        return WorkArea{r.x, r.y, r.x + r.width, r.y + r.height};
    };
    return info;
}

void ReportPositionWordError(const std::string& message) {
    ShowMessage(ProgramCaption(), message);
    Pause(PositionWordPauseSeconds);
}

} // namespace tolvane
