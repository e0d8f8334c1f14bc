// Move mode on real windows under Xvfb with a window manager, driven by the real pointer:
// the "M" box, dragging and sizing the overlay, and the double click that ends move mode.
#include "platform/window/WindowState.h"
#include "support/ControlsFixture.h"
#include "support/WaitFor.h"

#include <QCursor>
#include <QProcess>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace tolvane::test {
namespace {

void Settle(int ms = 150) {
    WaitFor([] { return false; }, ms);
}

// One xdotool command, from an argument vector; the events it makes are handled after.
void Pointer(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    ASSERT_TRUE(p.waitForFinished(5000)) << args.join(' ').toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Settle();
}

void MoveTo(int x, int y) {
    Pointer({"mousemove", QString::number(x), QString::number(y)});
}

// The window manager's stacking order of its clients, bottom first.
std::vector<WId> Stacking() {
    QProcess p;
    p.start("xprop", {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    p.waitForFinished(5000);
    std::vector<WId> ids;
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const qsizetype hash = out.indexOf('#');
    for (const QString& id : out.mid(hash + 1).split(',', Qt::SkipEmptyParts))
        ids.push_back(static_cast<WId>(id.trimmed().toULongLong(nullptr, 16)));
    return ids;
}

// What the X server says of the window (xwininfo's report), asked of the server rather than
// of the toolkit, whose copy a busy machine can leave behind.
QString ServerReport(const QWidget& w) {
    QProcess p;
    p.start("xwininfo", {"-id", QString::number(w.winId())});
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// Whether the X server shows the window (it and its frame mapped).
bool Viewable(const QWidget& w) {
    return ServerReport(w).contains("Map State: IsViewable");
}

// Whether the X server shows the window at `place`, so that a click aimed by the toolkit's
// coordinates lands where the test means it.
bool ShownAt(const QWidget& w, const QRect& place) {
    const QString report = ServerReport(w);
    auto field = [&](const QString& name) {
        const qsizetype at = report.indexOf(name + ":");
        return at < 0 ? -1 : report.mid(at + name.size() + 1).section('\n', 0, 0).trimmed().toInt();
    };
    return report.contains("Map State: IsViewable") &&
           QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height")) == place;
}

// Whether the window manager has let go of the window: no longer viewable and no WM_STATE
// of a managed window. A window mapped again before that can be left unmapped by a
// reparenting window manager that is still unmanaging it.
bool Withdrawn(const QWidget& w) {
    if (Viewable(w))
        return false;
    QProcess p;
    p.start("xprop", {"-id", QString::number(w.winId()), "WM_STATE"});
    p.waitForFinished(5000);
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    return !out.contains("Normal") && !out.contains("Iconic");
}

// Whether `upper` lies above `lower`.
bool Above(const QWidget& upper, const QWidget& lower) {
    const std::vector<WId> ids = Stacking();
    const auto u = std::find(ids.begin(), ids.end(), upper.winId());
    const auto l = std::find(ids.begin(), ids.end(), lower.winId());
    return u != ids.end() && l != ids.end() && u > l;
}

class MoveModeOnScreen : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        form1->hide();
        ASSERT_TRUE(WaitFor([&] { return Withdrawn(*form1); }, 30000));
        MakeFramelessNoFocus(form1.get());
        form1->setGeometry(100, 50, 400, 300);
        form1->show();
        ASSERT_TRUE(WaitFor([&] { return form1->isVisible(); }));
        Settle(300);
    }

    // Ticks "M" with a real click on it, once the window stands where the test placed it.
    void ClickMoveBox() {
        ASSERT_TRUE(WaitFor([&] { return ShownAt(*form1, QRect(100, 50, 400, 300)); }, 30000))
            << ServerReport(*form1).toStdString();
        const QPoint at = QPoint(100, 50) +
                          form1->CheckBox3->mapTo(form1.get(), form1->CheckBox3->rect().center());
        MoveTo(at.x(), at.y());
        Pointer({"click", "1"});
        ASSERT_TRUE(WaitFor([&] { return form1->CheckBox3->Checked() && form5->isVisible(); }));
        ASSERT_TRUE(WaitFor([&] { return form5->geometry() == QRect(100, 50, 400, 300); }))
            << form5->x() << "," << form5->y();
    }
};

TEST_F(MoveModeOnScreen, TheOverlayFollowsThePointerAndTheMainWindowTakesTheBox) {
    ASSERT_NO_FATAL_FAILURE(ClickMoveBox());
    EXPECT_EQ(SuspendsSent(), 1);
    EXPECT_TRUE(form4->isVisible());

    // Left button: 30 pixels right in three steps.
    MoveTo(200, 150);
    Pointer({"mousedown", "1"});
    for (int x : {210, 220, 230})
        MoveTo(x, 150);
    Pointer({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return form1->pos() == QPoint(130, 50); }))
        << form1->x() << "," << form1->y();
    EXPECT_EQ(BoxRectOf(Settings, WindowBox::Expanded), (BoxRect{130, 50, 400, 300}));

    // Right button: 10 right and 5 down in two steps.
    MoveTo(300, 200);
    Pointer({"mousedown", "3"});
    MoveTo(305, 202);
    MoveTo(310, 205);
    Pointer({"mouseup", "3"});
    EXPECT_TRUE(WaitFor([&] { return form1->size() == QSize(410, 305); }))
        << form1->width() << "x" << form1->height();
    EXPECT_EQ(BoxRectOf(Settings, WindowBox::Expanded), (BoxRect{130, 50, 410, 305}));
    EXPECT_EQ(BoxRectOf(Settings, WindowBox::Collapsed), (BoxRect{10, 20, 60, 40}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MoveModeOnScreen, TheMoveModeWindowStaysAboveTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(ClickMoveBox());
    ASSERT_TRUE(form4->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Above(*form4, *form5); }));

    // A drag of the overlay (the window manager raises what is pressed) leaves it below.
    MoveTo(200, 150);
    Pointer({"mousedown", "1"});
    MoveTo(220, 150);
    Pointer({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return form1->pos() == QPoint(120, 50); }));
    EXPECT_TRUE(WaitFor([&] { return Above(*form4, *form5); }));

    // The collapsed box's overlay too.
    form4->RadioButton2->SetChecked(true);
    EXPECT_TRUE(WaitFor([&] { return Above(*form4, *form5); }));
}

TEST_F(MoveModeOnScreen, TheMenuPanelShowsItsHintsThoughTheWindowIsNeverActive) {
    ASSERT_TRUE(WaitFor([&] { return Viewable(*form1); }, 30000));
    struct Case {
        const char* what;
        QWidget* control;
        const char* hint;
    };
    const Case cases[] = {
        {"Q", form1->Button9, "Quit"},
        {"R", form1->Button10, "Restart"},
        {"M", form1->CheckBox3, "Move Modus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = c.control->mapToGlobal(c.control->rect().center());
        MoveTo(at.x(), at.y());
        EXPECT_TRUE(
            WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == c.hint; }, 5000))
            << QToolTip::text().toStdString();
        MoveTo(600, 600);
        WaitFor([] { return !QToolTip::isVisible(); }, 2000);
    }
    EXPECT_FALSE(form1->isActiveWindow());
}

TEST_F(MoveModeOnScreen, ADoubleClickOnTheOverlayEndsMoveMode) {
    ASSERT_NO_FATAL_FAILURE(ClickMoveBox());
    MoveTo(250, 150);
    Pointer({"click", "--repeat", "2", "--delay", "40", "1"});
    EXPECT_TRUE(WaitFor([&] { return !form1->CheckBox3->Checked(); }));
    EXPECT_TRUE(WaitFor([&] { return !form4->isVisible() && !form5->isVisible(); }));
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(SuspendsSent(), 2);
    // The clicks moved nothing.
    EXPECT_EQ(BoxRectOf(Settings, WindowBox::Expanded), (BoxRect{100, 50, 400, 300}));
}

} // namespace
} // namespace tolvane::test
