#pragma once
// The click's windows, scene and keys (ClickFixture) with the view's pointer moves installed
// on top; the screen width is the test's own.
#include "interaction/ClickFixture.h"
#include "interaction/HoverHint.h"

#include <QMouseEvent>

#include <optional>

namespace tolvane::test {

class HoverFixture : public ClickFixture {
protected:
    void SetUp() override {
        ClickFixture::SetUp();
        Rebuild();
    }
    void TearDown() override {
        hover.reset();
        ClickFixture::TearDown();
    }

    // Fresh windows, scene and key table, with the move handler.
    void Rebuild() {
        hover.reset();
        Build();
        rearm = 0;
        HoverLinks links;
        links.screenWidth = [this] { return screenWidth; };
        hover = InstallHoverAndDrag(ctx, *form8, rearm, links);
    }

    // A move of the pointer over the view, with the buttons held; `screen` is the pointer's
    // place on the screen as the event reports it (by default the view's point mapped).
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
              std::optional<QPoint> screen = std::nullopt) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at),
                      screen ? QPointF(*screen) : viewer->mapToGlobal(QPointF(at)), Qt::NoButton,
                      buttons, Qt::NoModifier);
        viewer->onMouseMove(&e);
    }
    void DragTo(QPoint at) { Move(at, Qt::LeftButton); }

    std::shared_ptr<HoverContext> hover;
    int rearm = 0;
    int screenWidth = 1920;
};

} // namespace tolvane::test
