/*
 * Stores and restores window places in the registry under HKEY_CURRENT_USER and picks where a
 * window opens. ReadStoredPlace reads the remember flag and, only when it is 1, left and top (and
 * the size if asked). OpeningPlace uses those only when the window's box at them overlaps one of
 * the screens from ScreenRects; otherwise it uses the caller's fallback. StorePlace writes the
 * same values, either through a caller's writer or as direct registry writes committed as one
 * batch. MoveIntoWorkArea then fits the chosen place into the primary work area.
 */
#include "core/ToolWindowPlace.h"

#include "core/RegistryNames.h"
#include "platform/registry/RegStore.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tolvane {
namespace {

// A box entry as a place: the nearest whole number, halves to even, within what a window's
// place can hold.
std::optional<int> placeEntry(const SettingsTable& settings, Setting s) {
    // Non-numbers and values beyond ±1e9 are refused before rounding, so the int cannot overflow;
    // 2.5 rounds to 2 and 3.5 to 4.
    const std::optional<double> n = settings[s].TryNumber();
    if (!n || *n < -1e9 || *n > 1e9)
        return std::nullopt;
    return RoundHalfEven(*n);
}

} // namespace

StoredPlace ReadStoredPlace(const std::string& key, bool withSize) {
    StoredPlace place;
    place.rememberpos = RegReadInteger(key, regvalue::RememberPlace, HKEY_CURRENT_USER);
    // When the flag is not 1, left, top, width and height keep the StoredPlace defaults.
    if (place.rememberpos != 1)
        return place;
    place.left = RegReadInteger(key, regvalue::PlaceLeft, HKEY_CURRENT_USER);
    place.top = RegReadInteger(key, regvalue::PlaceTop, HKEY_CURRENT_USER);
    if (withSize) {
        place.width = RegReadInteger(key, regvalue::PlaceWidth, HKEY_CURRENT_USER);
        place.height = RegReadInteger(key, regvalue::PlaceHeight, HKEY_CURRENT_USER);
    }
    return place;
}

void StorePlace(const std::string& key, const QRect& place, bool withSize,
                const PlaceWriter& write) {
    // With no writer given, the writes go through a RegBatch that is committed after the last
    // value; a caller's writer gets no batch.
    std::optional<RegBatch> batch;
    PlaceWriter writer = write;
    if (!writer) {
        batch.emplace();
        writer = [](const std::string& k, const std::string& name, int32_t value) {
            RegWriteInteger(k, name, value, HKEY_CURRENT_USER);
        };
    }
    writer(key, regvalue::RememberPlace, 1);
    writer(key, regvalue::PlaceLeft, place.x());
    writer(key, regvalue::PlaceTop, place.y());
    if (withSize) {
        writer(key, regvalue::PlaceWidth, place.width());
        writer(key, regvalue::PlaceHeight, place.height());
    }
    if (batch)
        batch->Commit();
}

QPoint BesideExpandedBox(int boxLeft, int boxTop, int width) {
    // A box left of x = 400 gets the window 10 to its right; otherwise the window ends 5 past the
    // box's left, e.g. box left 500 and width 200 give left 305. The top is always 20 above the
    // box.
    const int left = boxLeft < 400 ? boxLeft + 10 : boxLeft - width + 5;
    return {left, boxTop - 20};
}

std::optional<QPoint> BesideExpandedBox(const SettingsTable& settings, int width) {
    const std::optional<int> left = placeEntry(settings, Setting::MaxWindowLeft);
    const std::optional<int> top = placeEntry(settings, Setting::MaxWindowTop);
    if (!left || !top)
        return std::nullopt;
    return BesideExpandedBox(*left, *top, width);
}

QPoint OpeningPlace(const StoredPlace& stored, QSize size, const std::vector<QRect>& screens,
                    QPoint otherwise) {
    // MissingDword marks an absent registry value. E.g. stored 3000,100 on a single 0,0 1920x1080
    // screen overlaps nothing, so `otherwise` is returned.
    if (stored.rememberpos == 1 && stored.left != MissingDword && stored.top != MissingDword) {
        const QRect there(QPoint(stored.left, stored.top), size);
        for (const QRect& screen : screens)
            if (there.intersects(screen))
                return there.topLeft();
    }
    return otherwise;
}

std::vector<QRect> ScreenRects() {
    std::vector<QRect> rects;
    // Only a QGuiApplication has screens; without one the list is empty, so OpeningPlace always
    // returns its fallback.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : QGuiApplication::screens())
            rects.push_back(s->geometry());
    return rects;
}

void MoveIntoWorkArea(QWidget& window, QPoint place) {
    const ScreenRect work = PrimaryWorkArea();
    // A work area of zero width or height skips the fitting, and the window moves to `place`
    // unchanged; the fit uses the frame size, border included.
    if (work.width > 0 && work.height > 0)
        place = FitIntoWorkArea(place, window.frameGeometry().size(),
                                QRect(work.x, work.y, work.width, work.height));
    window.move(place);
}

} // namespace tolvane
