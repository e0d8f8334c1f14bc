#include "forms/TForm6.h"

#include "platform/ui/Align.h"

namespace tolvane {

using ui::Place;

TForm6::TForm6(QWidget* parent)
    : ui::Form(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(120, 80);

    Image2 = new ui::Image(this);
    ui::SetAlign(Image2, ui::Align::Client);

    // The frame's places follow the window's size when it is shown; these are the design ones.
    const int w = width();
    const int h = height();
    Panel1 = new ui::Panel(this);
    Place(Panel1, 0, 0, w, 8);
    Panel2 = new ui::Panel(this);
    Place(Panel2, w - 8, 0, 8, h);
    Panel3 = new ui::Panel(this);
    Place(Panel3, 0, h - 8, w, 8);
    Panel4 = new ui::Panel(this);
    Place(Panel4, 0, 0, 8, h);

    Timer1 = new ui::Timer(this, 1000);
}

} // namespace tolvane
