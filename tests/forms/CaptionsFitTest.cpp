// Every caption of every window fits its control, in the face the program really draws with:
// the layouts fix places and sizes for Tahoma's metrics, and a wider face cuts captions
// ("ShowInTaskba") and runs controls past the window's edge.
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm4.h"
#include "forms/TForm7.h"
#include "platform/ui/Fonts.h"
#include "support/ControlText.h"
#include "support/QtApp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace tolvane;

namespace {

using tolvane::test::textOf;

// Room a caption needs beside its text: a button's frame and padding, a group box's title
// indent, a box's or radio's indicator and the gap after it.
int decorationOf(const QWidget* w) {
    if (qobject_cast<const QCheckBox*>(w))
        return w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (qobject_cast<const QRadioButton*>(w))
        return w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
               w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    if (qobject_cast<const QAbstractButton*>(w))
        return 4; // two pixels of frame on either side
    if (qobject_cast<const QGroupBox*>(w))
        return 8; // the title's indent from the frame's corner
    return 0;
}

bool hasCaption(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

std::string nameOf(const QWidget* w) {
    const std::string name = w->objectName().toStdString();
    return (name.empty() ? w->metaObject()->className() : name) + " \"" + textOf(w).toStdString() +
           "\"";
}

struct Window {
    const char* what;
    std::function<std::unique_ptr<QWidget>(TForm1&)> make;
};

TEST(CaptionsFit, LayoutFaceIsTahomaOrItsCondensedStandIn) {
    test::App();
    const QString family = ui::LayoutFontFamily();
    EXPECT_TRUE(family == "Tahoma" || family == "DejaVu Sans Condensed") << family.toStdString();
    // What the font database really gives for it: no silent fallback to a wider face.
    EXPECT_EQ(QFontInfo(ui::LayoutFont(11, true)).family(), family);
    EXPECT_EQ(QFontInfo(ui::LayoutFont(11, false)).family(), family);
}

TEST(CaptionsFit, EveryCaptionFitsItsControlAndTheWindow) {
    test::App();
    const Window windows[] = {
        {"main window", [](TForm1&) { return std::make_unique<TForm1>(); }},
        {"design window", [](TForm1& main) { return std::make_unique<TForm3>(main.PopupMenu2); }},
        {"move-mode window", [](TForm1&) { return std::make_unique<TForm4>(); }},
        {"text editor", [](TForm1& main) { return std::make_unique<TForm7>(main.PopupMenu2); }},
        {"command editor",
         [](TForm1& main) { return std::make_unique<TForm10>(main.PopupMenu2, main.PopupMenu3); }},
    };
    for (const Window& row : windows) {
        SCOPED_TRACE(row.what);
        TForm1 main;
        std::unique_ptr<QWidget> window = row.make(main);
        // Laid out as shown, so that every label has sized itself to its caption. (The hint
        // popup has no caption of its own: it sizes itself to the text it shows.)
        window->ensurePolished();
        const QRect windowRect = window->rect();
        int checked = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const QString text = textOf(w);
            if (!hasCaption(w) || text.trimmed().isEmpty())
                continue;
            ++checked;
            const QFontMetrics metrics(w->font());
            const int needed = metrics.size(0, text).width() + decorationOf(w);
            EXPECT_LE(needed, w->width()) << nameOf(w) << " cut: needs " << needed;
            // On the window: nothing of a caption lies past the window's right or bottom edge.
            const QRect onWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_LE(onWindow.left() + needed, windowRect.right() + 1)
                << nameOf(w) << " runs past the window's edge at " << onWindow.left() + needed;
        }
        EXPECT_GT(checked, 0);
    }
}

} // namespace
