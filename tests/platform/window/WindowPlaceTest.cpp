// Where a window is: the program's idea of a window's place agrees with the window system's
// after it is hidden, moved and shown again under a reparenting window manager, and a window is
// moved into the work area just enough to be within reach.
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowState.h"
#include "support/WaitFor.h"
#include "support/Xdotool.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

using tolvane::test::WaitFor;
using tolvane::test::Xdotool;

// Where the X server has the window: "x,y wxh".
QString XPlace(QWidget& w) {
    const QString out = Xdotool({"getwindowgeometry", QString::number(w.winId())});
    const QString pos = out.section("Position: ", 1).section(' ', 0, 0);
    const QString size = out.section("Geometry: ", 1).trimmed();
    return pos + " " + size;
}

QString Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

TEST(FitIntoWorkArea, MovesUpOrLeftJustEnoughAndKeepsTheCornerOnTheWorkArea) {
    const QRect work(0, 0, 1280, 1000); // a screen 1000 pixels high
    struct Row {
        const char* what;
        QPoint place;
        QSize size;
        QPoint expected;
    } rows[] = {
        {"fits: stays", {100, 100}, {363, 700}, {100, 100}},
        {"fits exactly at the bottom-right", {917, 300}, {363, 700}, {917, 300}},
        {"past the bottom: up just enough", {409, 480}, {363, 700}, {409, 300}},
        {"past the right: left just enough", {1000, 100}, {363, 700}, {917, 100}},
        {"past both", {1200, 900}, {363, 700}, {917, 300}},
        {"taller than the work area: top on it", {100, 50}, {363, 1200}, {100, 0}},
        {"wider than the work area: left on it", {10, 10}, {1400, 200}, {0, 10}},
        {"above and left of it: onto it", {-50, -20}, {363, 700}, {0, 0}},
        {"far out, no overflow", {2000000000, 2000000000}, {363, 700}, {917, 300}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(FitIntoWorkArea(r.place, r.size, work), r.expected);
    }
    // A work area that does not start at the origin (a panel on the left and at the top).
    EXPECT_EQ(FitIntoWorkArea({0, 0}, {100, 100}, QRect(60, 30, 1000, 800)), QPoint(60, 30));
    EXPECT_EQ(FitIntoWorkArea({1000, 800}, {100, 100}, QRect(60, 30, 1000, 800)), QPoint(960, 730));
}

// A frameless, never-focused window with a GL view, as the main window is, goes back and forth
// between a small box (hidden) and a large one (shown), the way auto-hide moves it. After every
// showing, the program's idea of its place agrees with the X server's.
TEST(WindowPlace, AgreesWithTheWindowSystemAfterEveryShow) {
    QWidget w;
    MakeFramelessNoFocus(&w);
    auto* layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QOpenGLWidget);
    TrackWindowPlace(w);
    const QRect small(20, 20, 60, 60), large(640, 360, 400, 300);
    w.setGeometry(small);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return XPlace(w) == Text(small); }, 10000));
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        w.setGeometry(small);
        w.hide();
        ASSERT_TRUE(WaitFor([&] { return XPlace(w) == Text(small); }, 10000));
        w.setGeometry(large);
        w.show();
        ASSERT_TRUE(WaitFor([&] { return XPlace(w) == Text(large); }, 10000))
            << XPlace(w).toStdString();
        // The one source says where the window is, and the toolkit's copy follows it.
        EXPECT_TRUE(
            WaitFor([&] { return WindowGeometry(w) == large && w.geometry() == large; }, 10000))
            << Text(WindowGeometry(w)).toStdString() << " / " << Text(w.geometry()).toStdString();
    }
}

// A window the toolkit shows but the window system leaves unmapped (a window manager still
// letting go of it drops the map request) is mapped again. The dropped request is played by
// unmapping the window behind the toolkit's back as it is shown.
TEST(WindowPlace, AShownWindowTheWindowSystemLeftUnmappedIsMappedAgain) {
    QWidget w;
    MakeFramelessNoFocus(&w);
    TrackWindowPlace(w);
    w.setGeometry(100, 100, 120, 80);
    w.show();
    auto viewable = [&] {
        return Xdotool({"search", "--onlyvisible", "--name", "^remap me$"})
            .contains(QString::number(w.winId()));
    };
    w.setWindowTitle("remap me");
    ASSERT_TRUE(WaitFor(viewable, 10000));
    Xdotool({"windowunmap", "--sync", QString::number(w.winId())});
    ASSERT_FALSE(viewable());
    ASSERT_TRUE(w.isVisible()) << "the toolkit still takes the window for shown";
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    EXPECT_TRUE(WaitFor(viewable, 10000));
}

} // namespace
