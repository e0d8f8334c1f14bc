/*
 * Builds the editor window at a fixed place and size. It has a top tool bar of fifteen buttons and
 * a yellow, non-wrapping main memo filling the rest. It also has one hidden memo and three white
 * clipboard memos laid over the main memo's top.
 */
#include "forms/TForm7.h"

#include "forms/LayoutHelpers.h"
#include "platform/ui/Align.h"

namespace tolvane {

using namespace forms;
using ui::Place;

TForm7::TForm7(ui::PopupMenu* editMenu, QWidget* parent) : ui::Form(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Tolvane 1.0 - Editor"));
    setFont(TahomaFont(11, false));
    move(1166, 119);
    resize(728, 970);

    ToolBar1 = new ui::Panel(this);
    ToolBar1->setFrameStyle(QFrame::NoFrame);
    Place(ToolBar1, 0, 0, 728, 26);
    ui::SetColor(ToolBar1, ui::ColorFromBgr(3258318));
    ToolBar1->setToolTip(QStringLiteral("-"));
    ui::SetAlign(ToolBar1, ui::Align::Top);
    // The returned buttons come in the order of this id list, so b[0] is button 2 and b[14] is
    // button 41; reordering the list shifts every assignment below.
    const auto b =
        BuildMemoToolBar(ToolBar1, {2, 4, 6, 10, 12, 14, 18, 20, 22, 28, 30, 32, 36, 38, 41},
                         "Show or Hide the  Memo clipboards.", "Resize the Fonts.");
    ToolButton2 = b[0];
    ToolButton4 = b[1];
    ToolButton6 = b[2];
    ToolButton10 = b[3];
    ToolButton12 = b[4];
    ToolButton14 = b[5];
    ToolButton18 = b[6];
    ToolButton20 = b[7];
    ToolButton22 = b[8];
    ToolButton28 = b[9];
    ToolButton30 = b[10];
    ToolButton32 = b[11];
    ToolButton36 = b[12];
    ToolButton38 = b[13];
    ToolButton41 = b[14];

    Memo1 = new ui::Memo(this);
    ui::SetColor(Memo1, Qt::yellow);
    Memo1->setFont(TahomaFont(11, true));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only the main memo gets the edit menu; a null menu leaves it without one.
    if (editMenu)
        editMenu->AttachTo(Memo1);
    ui::SetAlign(Memo1, ui::Align::Client);

    Memo2 = new ui::Memo(this);
    Place(Memo2, 153, 333, 150, 90);
    Memo2->hide();

    // The clipboards lie over the top of the main memo.
    Memo3 = MakeClipboardMemo(this, 1, 11, 32, 104, 50, Qt::white);
    // The clipboards step about 120 pixels to the right (11, 132, 252), each 104 wide.
    Memo4 = MakeClipboardMemo(this, 2, 132, 32, 104, 50, Qt::white);
    Memo5 = MakeClipboardMemo(this, 3, 252, 32, 104, 50, Qt::white);
}

} // namespace tolvane
