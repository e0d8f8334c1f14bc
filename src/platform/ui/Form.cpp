#include "platform/ui/Form.h"

#include <QCloseEvent>

namespace tolvane::ui {

Form::Form(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // Qt shows tool tips only in the active window by default; the main window and the small
    // windows never take the focus, so they would never show their hints.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    OnShow.Dispatch();
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    OnHide.Dispatch();
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    OnResize.Dispatch();
}

void Form::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    OnPaint.Dispatch();
}

void Form::closeEvent(QCloseEvent* e) {
    KeepOpen = false;
    OnClose.Dispatch();
    if (KeepOpen)
        e->ignore();
    else
        e->accept();
}

} // namespace tolvane::ui
