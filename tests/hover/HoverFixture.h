#pragma once
// The click's windows, scene and keys (ClickFixture) with the view's pointer moves installed
// on top; the screen width and the sampled pointer are the test's own.
#include "click/ClickFixture.h"
#include "interaction/HoverHint.h"

#include <QMouseEvent>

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
        links.cursorPos = [this] { return sampled; };
        links.screenWidth = [this] { return screenWidth; };
        hover = InstallHoverAndDrag(ctx, *form8, rearm, links);
    }

    // A move of the pointer over the view, with the buttons held.
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), viewer->mapToGlobal(QPointF(at)),
                      Qt::NoButton, buttons, Qt::NoModifier);
        viewer->onMouseMove(&e);
    }
    void DragTo(QPoint at) { Move(at, Qt::LeftButton); }

    std::shared_ptr<HoverContext> hover;
    int rearm = 0;
    QPoint sampled{0, 0};
    int screenWidth = 1920;
};

} // namespace tolvane::test
