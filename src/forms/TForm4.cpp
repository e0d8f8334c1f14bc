/*
 * Builds the move-mode window: centred, stay-on-top, with a panel of two radio buttons (the first
 * checked) and three labels explaining the mouse.
 */
#include "forms/TForm4.h"

#include "forms/LayoutHelpers.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvane {

using namespace forms;

TForm4::TForm4(QWidget* parent) : ui::Form(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Move modus"));
    setFont(TahomaFont(11, false));
    resize(372, 233);
    // The window is sized first because the centring reads width() and height(). For example, a
    // 1920 by 1080 screen at 0,0 puts the 372 by 233 window at 774, 423. With no primary screen
    // the window keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(desktop.left() + (desktop.width() - width()) / 2,
             desktop.top() + (desktop.height() - height()) / 2);
    }

    Panel1 = new ui::Panel(this);
    ui::Place(Panel1, 152, 80, 80, 48);
    RadioButton1 = MakeRadio(Panel1, "1", 8, 16);
    RadioButton1->setToolTip(QString());
    RadioButton1->SetChecked(true);
    RadioButton2 = MakeRadio(Panel1, "2", 40, 16);
    RadioButton2->setToolTip(QString());
    Label1 = MakeLabel(this, "push left mouse button = move window", 80, 16);
    Label2 = MakeLabel(this, "push right mouse button = resize window", 80, 40);
    Label3 = MakeLabel(this, "push double click close window", 104, 200);
}

} // namespace tolvane
