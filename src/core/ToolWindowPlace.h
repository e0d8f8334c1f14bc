#pragma once
// Where the tool windows (the design window, the text editor, the command editor) open: the
// place each remembers per key set under the key set's PosWindow sub-key, or, before it has
// one, beside the main window's expanded box. One copy of each rule, so the windows agree.
#include "core/Settings.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tolvane {

// What a missing registry DWORD reads as.
inline constexpr int32_t MissingDword = 99999;

// A remembered place as read: "rememberpos" (1 once a place was stored), "Left" and "Top", and
// for a window the user can size, "Width" and "Height" (screen pixels).
struct StoredPlace {
    int32_t rememberpos = MissingDword;
    int32_t left = MissingDword;
    int32_t top = MissingDword;
    int32_t width = MissingDword;
    int32_t height = MissingDword;
};

// Reads the place under `key`; Left, Top (and with `withSize` Width and Height) only when
// "rememberpos" is 1.
StoredPlace ReadStoredPlace(const std::string& key, bool withSize);

// Writes "rememberpos" := 1, Left and Top of `place` (and with `withSize` its Width and Height)
// under `key`, through `write` when given, else straight into the registry in one batch.
using PlaceWriter =
    std::function<void(const std::string& key, const std::string& name, int32_t value)>;
void StorePlace(const std::string& key, const QRect& place, bool withSize,
                const PlaceWriter& write = {});

// Beside the main window's expanded box at (boxLeft, boxTop), for a window `width` wide: right
// of a box that starts left of x 400 (10 pixels in), else with the window's right edge 5 pixels
// past the box's left edge; 20 pixels above the box's top.
QPoint BesideExpandedBox(int boxLeft, int boxTop, int width);
// The same from the settings' expanded box (entries 1 and 2), each rounded to the nearest whole
// number with halves to even; nothing when either is no number (or none a window can take).
std::optional<QPoint> BesideExpandedBox(const SettingsTable& settings, int width);

// Where a window of `size` opens: its stored place when "rememberpos" is 1, Left and Top were
// read and the window there would overlap one of `screens` (so it never opens out of sight);
// otherwise `otherwise`.
QPoint OpeningPlace(const StoredPlace& stored, QSize size, const std::vector<QRect>& screens,
                    QPoint otherwise);

// The screens' rectangles (none without a GUI application).
std::vector<QRect> ScreenRects();

// Moves `window` to `place`, shifted just enough that, frame included as far as it is known, it
// lies wholly within the primary screen's work area (FitIntoWorkArea): no edge of it is out of
// reach, on any side.
void MoveIntoWorkArea(QWidget& window, QPoint place);

} // namespace tolvane
