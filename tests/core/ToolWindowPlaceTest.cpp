// Where the tool windows open: beside the main window's expanded box (the design window and the
// command editor, one rule), or at the place they remember.
#include "core/ToolWindowPlace.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

constexpr int kDesignWidth = 363;
constexpr int kEditorWidth = 800;

// The box's left edge picks the rule, and top - 20 always gives y. Below 400, x is left + 10 (100
// gives 110). From 400 on, x is left - width + 5 (400 - 363 + 5 = 42, or 400 - 800 + 5 = -395).
// Halves round to even: 100.5 gives 100 and 101.5 gives 102.
TEST(ToolWindowPlace, BesideTheExpandedBoxWithHalvesToEven) {
    struct Row {
        const char* what;
        const char* left; // settings entries 1 and 2 as the key set holds them
        const char* top;
        int width;
        // nullopt when either entry is not a number, or when it is out of range, as "1e300" is.
        std::optional<QPoint> place;
    } rows[] = {
        {"design window, box left of 400: inside it", "100", "50", kDesignWidth, QPoint(110, 30)},
        {"command editor, box left of 400", "100", "50", kEditorWidth, QPoint(110, 30)},
        {"design window, box at 400: the second rule", "400", "100", kDesignWidth, QPoint(42, 80)},
        {"command editor, box at 400", "400", "100", kEditorWidth, QPoint(-395, 80)},
        {"command editor, box further right", "1000", "50", kEditorWidth, QPoint(205, 30)},
        {"half below even: down", "100.5", "50.5", kEditorWidth, QPoint(110, 30)},
        {"half above even: up", "101.5", "51.5", kEditorWidth, QPoint(112, 32)},
        {"design window, the same halves", "101.5", "50.5", kDesignWidth, QPoint(112, 30)},
        {"399.5 rounds to 400: the second rule", "399.5", "0", kEditorWidth, QPoint(-395, -20)},
        {"398.5 rounds to 398: the first", "398.5", "0", kDesignWidth, QPoint(408, -20)},
        {"negative half", "-0.5", "-1.5", kEditorWidth, QPoint(10, -22)},
        {"left no number", "left", "0", kEditorWidth, std::nullopt},
        {"top no number", "0", "", kDesignWidth, std::nullopt},
        {"beyond any place", "1e300", "0", kEditorWidth, std::nullopt},
    };
    for (const Row& r : rows) {
        SettingsTable settings;
        settings[Setting::MaxWindowLeft] = Cell(r.left);
        settings[Setting::MaxWindowTop] = Cell(r.top);
        EXPECT_EQ(BesideExpandedBox(settings, r.width), r.place) << r.what;
    }
}

// The stored place wins only when rememberpos is 1, Left and Top are both present, and the
// window's rectangle overlaps some screen. Otherwise the fallback comes back unchanged.
TEST(ToolWindowPlace, TheRememberedPlaceWhenItLiesOnAScreen) {
    // M marks a value the key set does not hold.
    constexpr int32_t M = MissingDword;
    // The size matters: at (-300, -650), a 363 x 700 window still reaches into the screen and is
    // kept.
    const QSize size(363, 700);
    const std::vector<QRect> one = {QRect(0, 0, 1920, 1080)};
    const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QPoint otherwise(409, 80);
    struct Row {
        const char* what;
        StoredPlace stored;
        std::vector<QRect> screens;
        QPoint place;
    } rows[] = {
        {"nothing remembered", {M, M, M}, one, otherwise},
        {"remembered", {1, 50, 60}, one, {50, 60}},
        {"partly off the screen", {1, -300, -650}, one, {-300, -650}},
        {"on the second screen", {1, 2500, 100}, two, {2500, 100}},
        {"rememberpos 0", {0, 50, 60}, one, otherwise},
        {"Left missing", {1, M, 60}, one, otherwise},
        {"Top missing", {1, 50, M}, one, otherwise},
        {"off every screen", {1, 2500, 100}, one, otherwise},
        {"just beside the screen", {1, 1920, 0}, one, otherwise},
        {"no screen known", {1, 50, 60}, {}, otherwise},
    };
    // At (1920, 0) the window starts just past the last column (1919) of the only screen and
    // overlaps nothing, so the fallback is used.
    for (const Row& r : rows)
        EXPECT_EQ(OpeningPlace(r.stored, size, r.screens, otherwise), r.place) << r.what;
}

} // namespace
