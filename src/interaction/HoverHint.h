#pragma once
// The pointer moving over the main window's 3D view (`TForm1.GLSceneViewer1MouseMove`), in
// three layers: a head on every move (menu panel height, the hint popup's place, the auto-hide
// re-arm, the return from the collapsed box); without the left button, the hover step, which
// writes the hovered key's group, number and hint text into the hint popup `Form8` and sizes
// it; with the left button, the drags (Dragging.h). Showing and hiding the popup is left to
// the click, the window command timer and auto-hide.
#include "interaction/KeyClick.h"

#include <QPoint>

#include <functional>
#include <memory>

namespace tolvane {

class TForm8;

// The hint popup's height for a memo of `lines` lines: 20 pixels a line, 1400 from 70 lines on.
int HintHeight(int lines);

struct HoverLinks {
    // The width of the screen (by default the primary screen's).
    std::function<int()> screenWidth;
};

struct HoverContext {
    std::shared_ptr<ClickContext> click;
    TForm8& form8;
    // The program-wide flag: 1 while the next move is to tick the auto-hide box again.
    int& autohideRearm;
    HoverLinks links;
};

// The head: runs on every move, whatever the buttons. `pointer` is the move's place on the
// screen, as its event gives it.
void HoverHead(HoverContext& ctx, int x, int y, QPoint pointer);
// The hover step: the object under (x, y) becomes PressedKey and its hint fills the popup;
// off every object the popup's texts are emptied. An object whose name carries no key number
// ends the step where it fails.
void HoverStep(HoverContext& ctx, int x, int y);

// `TForm1.GLSceneViewer1MouseMove`: the head, then the hover step or the drags as the left
// button is up or held.
void GLSceneViewer1MouseMove(HoverContext& ctx, Qt::MouseButtons buttons, int x, int y,
                             QPoint pointer);

// Installs the move handler on the main window's view, beside the click's press and release
// (they share the click state and run one after the other, never inside each other). The
// returned context lives as long as the handler.
std::shared_ptr<HoverContext> InstallHoverAndDrag(std::shared_ptr<ClickContext> click,
                                                  TForm8& form8, int& autohideRearm,
                                                  HoverLinks links = {});

} // namespace tolvane
