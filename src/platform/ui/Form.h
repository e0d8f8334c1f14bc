#pragma once
// The base of every window: the window events as Event members, fired guarded.
#include "platform/ui/Event.h"

#include <QWidget>

namespace tolvane::ui {

class Form : public QWidget {
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    Event<> OnShow;
    Event<> OnHide;
    Event<> OnResize;
    Event<> OnPaint;
    // Runs when the window is asked to close; it then hides (the main window's closing ends
    // the program, which the program entry arranges), unless a handler set KeepOpen.
    Event<> OnClose;
    bool KeepOpen = false;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

} // namespace tolvane::ui
