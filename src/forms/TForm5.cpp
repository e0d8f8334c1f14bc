/*
 * Builds the move-mode overlay: a frameless, stay-on-top lime tool window, 200 by 100, about 78 %
 * opaque.
 */
#include "forms/TForm5.h"

namespace tolvane {

TForm5::TForm5(QWidget* parent)
    : ui::MouseEvents<ui::Form>(parent,
                                Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    ui::SetColor(this, Qt::green); // lime
    setWindowOpacity(200.0 / 255.0);
    resize(200, 100);
}

} // namespace tolvane
