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
    const auto b = BuildToolBar(ToolBar1, {{2, "Copy 1", "Copy 1"},
                                           {4, "Paste 1", "Paste 1"},
                                           {6, "Cut 1", "Cut 1"},
                                           {10, "Copy 2", "Copy 2"},
                                           {12, "Paste 2", "Paste 2"},
                                           {14, "Cut 2", "Cut 2"},
                                           {18, "Copy 3", "Copy 3"},
                                           {20, "Paste 3", "Paste 3"},
                                           {22, "Cut 3", "Cut 3"},
                                           {28, "Copy", "Copy - Main"},
                                           {30, "Paste", "Paste - Main"},
                                           {32, "Cut", "Cut - Main"},
                                           {36, "All", "Select All"},
                                           {38, "Clips", "Show or Hide the  Memo clipboards."},
                                           {41, "Font", "Resize the Fonts."}});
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
    if (editMenu)
        editMenu->AttachTo(Memo1);
    ui::SetAlign(Memo1, ui::Align::Client);

    Memo2 = new ui::Memo(this);
    Place(Memo2, 153, 333, 150, 90);
    Memo2->hide();

    // The clipboards lie over the top of the main memo.
    Memo3 = MakeClipboardMemo(this, 1, 11, 32, 104, 50, Qt::white);
    Memo4 = MakeClipboardMemo(this, 2, 132, 32, 104, 50, Qt::white);
    Memo5 = MakeClipboardMemo(this, 3, 252, 32, 104, 50, Qt::white);
}

} // namespace tolvane
