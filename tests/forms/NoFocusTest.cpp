// Under a real X server with a window manager: the key window, the collapsed picture and the
// hint popup show, and take a click, without taking the keyboard focus from the window that
// has it.
#include "forms/TForm1.h"
#include "forms/TForm6.h"
#include "forms/TForm8.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>

using namespace tolvane;

namespace {

std::string xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return p.readAllStandardOutput().trimmed().toStdString();
}

void settle() {
    for (int i = 0; i < 6; ++i)
        test::RunFor(50);
}

} // namespace

TEST(NoFocus, WindowsShowAndTakeClicksWithoutTheFocus) {
    test::App();
    QLineEdit other;
    other.setWindowTitle("other");
    other.setGeometry(600, 600, 300, 40);
    other.show();
    other.activateWindow();
    settle();
    const std::string focused = xdotool({"getwindowfocus"});
    ASSERT_FALSE(focused.empty());
    ASSERT_EQ(focused, std::to_string(other.winId()));

    TForm1 main;
    main.setGeometry(100, 100, 300, 200);
    TForm6 picture;
    picture.setGeometry(100, 400, 120, 80);
    TForm8 popup;
    popup.move(500, 100);
    popup.Memo1->SetText(" a 1 a hint\r\n"); // the popup shows only with a text
    struct Case {
        const char* name;
        QWidget* window;
    } cases[] = {{"main window", &main}, {"collapsed picture", &picture}, {"hint popup", &popup}};
    for (const auto& c : cases) {
        c.window->show();
        settle();
        EXPECT_EQ(xdotool({"getwindowfocus"}), focused) << c.name << " shown";
        const QPoint centre = c.window->geometry().center();
        xdotool(
            {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
        settle();
        EXPECT_EQ(xdotool({"getwindowfocus"}), focused) << c.name << " clicked";
    }
}
