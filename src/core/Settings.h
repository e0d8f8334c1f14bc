#pragma once
// The key set's 26 settings, read from the settings line of the key file, and the two window
// boxes made of them. Every entry keeps the text it was read with until code stores a number
// or a flag into it; users convert on use, with "." as the decimal point whatever the locale.
#include "core/Cell.h"
#include "core/RegistryPath.h"
#include "platform/window/Screen.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// Entry numbers, in the order of the settings line.
enum class Setting : int {
    MaxWindowLeft = 1,
    MaxWindowTop = 2,
    MaxWindowWidth = 3,
    MaxWindowHeight = 4,
    WindowAlpha = 5,
    AutoHide = 6,
    MinWindowLeft = 7,
    MinWindowTop = 8,
    MinWindowWidth = 9,
    MinWindowHeight = 10,
    StartHiddenGroups = 11,
    IdleModus = 12,
    ShowInTaskbar = 13,
    AlwaysOnTop = 14,
    CamPosX = 15,
    CamPosY = 16,
    CamPosZ = 17,
    BorderLess = 18,
    ShowMenu = 19,
    ShowAxis = 20,
    PosMousePointerRespons = 21,
    Volume = 22,
    ShowHint = 23,
    ZoomCamScale = 24,
    FolowToTheMousePointer = 25,
    PinShowmenu = 26,
};

inline constexpr int SettingCount = 26;

class SettingsTable {
public:
    // Entries 1..26 from the parsed settings line: value i becomes entry i; missing values
    // leave their entries empty, values past the 26th are not kept.
    void Load(const std::vector<std::string>& values);
    void Clear();

    // Checked access: an entry number outside 1..26 throws std::out_of_range.
    Cell& operator[](int entry);
    const Cell& operator[](int entry) const;
    Cell& operator[](Setting s) { return (*this)[static_cast<int>(s)]; }
    const Cell& operator[](Setting s) const { return (*this)[static_cast<int>(s)]; }

    // Conversions on use. Integer and Real throw ConversionError for an empty entry or one
    // that is not a number.
    std::string Text(Setting s) const { return (*this)[s].Text(); }
    int Integer(Setting s) const { return (*this)[s].Integer(); }
    double Real(Setting s) const { return (*this)[s].Number(); }
    // 0..255; a number outside is clamped (an alpha of 300 means opaque, not a wrap to 44).
    int Byte(Setting s) const;
    // Numeric comparison; an empty entry or a text that is no number equals no number, so a
    // flag left empty is off.
    bool Equals(Setting s, double value) const;
    // A flag is on when it equals 1.
    bool Flag(Setting s) const { return Equals(s, 1); }

    void SetNumber(Setting s, double value) { (*this)[s] = Cell(value); }
    void SetFlag(Setting s, bool on) { (*this)[s] = Cell(on ? 1 : 0); }

private:
    std::array<Cell, SettingCount + 1> entries_{};
};

// The one settings table of the running key set.
extern SettingsTable Settings;

// The two window boxes: expanded (entries 1..4) and collapsed (entries 7..10).
enum class WindowBox { Expanded, Collapsed };

struct BoxEntries {
    Setting left, top, width, height;
};
BoxEntries EntriesOf(WindowBox box);
// The registry sub-key that mirrors a box, below the key set's registry key.
const char* BoxRegistryKey(WindowBox box); // ExpandedBoxSubkey / CollapsedBoxSubkey

// Left, top, width and height of a box converted to integers, in that order; throws
// ConversionError on an entry that is no number.
struct BoxRect {
    int left, top, width, height;
    bool operator==(const BoxRect&) const = default;
};
BoxRect BoxRectOf(const SettingsTable& settings, WindowBox box);

// The desktop's work area in pixels; bottom and right are exclusive (y + height, x + width).
struct WorkArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What position words need to know of the screen. Tests fill it by hand; the program uses
// DesktopScreenInfo().
struct ScreenInfo {
    int width = 0;  // of the whole primary screen
    int height = 0; // of the whole primary screen
    std::function<WorkArea()> readWorkArea;
    // All screens together; an empty one stands for the primary screen at 0, 0.
    ScreenRect desktop;
};

// The primary screen's size and a reader of the desktop's current work area.
ScreenInfo DesktopScreenInfo();

// Rounds to the nearest integer, halves to the even neighbour (809.5 -> 810, 808.5 -> 808).
// Values beyond the int range give its ends.
int RoundHalfEven(double value);

// A window box the window can take: width and height at least 0 and at most the desktop's
// (all screens together), and its corner no farther off the desktop than the desktop's own
// width and height. A box of 16000 x 16000 pixels would otherwise make the window system and
// the renderer allocate gigabytes, and a corner near the int range's end would overflow
// every sum made with it. Without a known desktop (no screen) the box is left as it is.
BoxRect ClampBox(const BoxRect& box, const ScreenRect& desktop);
// The desktop a screen description stands for (see ScreenInfo::desktop).
ScreenRect DesktopOf(const ScreenInfo& screen);
// The same on a box's entries, where they are numbers (of any size); entries that are no
// number stay as they are, and fail where the box is used.
void ClampBoxEntries(SettingsTable& settings, WindowBox box, const ScreenInfo& screen);

inline constexpr double PositionWordPauseSeconds = 100;
inline const char* const TopOrBottomInLeftError = "error, top or bottom see qb file";
inline const char* const LeftOrRightInTopError = "error, left or right see qb file";

// Replaces the position words of a box's left and top by pixels. The words compare exactly,
// case-sensitively, with the texts as they were before the call: left may be "left", "right"
// or "center", top "top", "bottom" or "center". The expanded box reads the work area anew
// into `workArea`; the collapsed box uses `workArea` as last read. On a top word in the left
// field, or a left word in the top field, returns that error's message (the caller shows it,
// pauses PositionWordPauseSeconds and ends); assignments made before the error stay.
// A width or height that a word needs and that is no number throws ConversionError.
std::optional<std::string> ResolvePositionWords(SettingsTable& settings, WindowBox box,
                                                const ScreenInfo& screen, WorkArea& workArea);

// The same rules on texts of a box read from elsewhere (the registry copy): `leftText` and
// `topText` are the texts to test; a resolved word is stored into `left` / `top`.
std::optional<std::string> ResolvePositionTexts(const std::string& leftText,
                                                const std::string& topText, const Cell& width,
                                                const Cell& height, Cell& left, Cell& top,
                                                const ScreenInfo& screen, WorkArea& workArea,
                                                bool readWorkArea);

// Shows a position-word error and waits the 100 s that go with it.
void ReportPositionWordError(const std::string& message);

} // namespace tolvane
