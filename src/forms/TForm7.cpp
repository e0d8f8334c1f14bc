#include "forms/TForm7.h"

#include "forms/LayoutHelpers.h"
#include "platform/ui/Align.h"

#include <QHBoxLayout>

namespace tolvane {

using namespace forms;
using ui::Place;

namespace {

ui::Memo* clipboardMemo(QWidget* parent, int n, int left) {
    auto* m = new ui::Memo(parent);
    Place(m, left, 32, 104, 50);
    ui::SetColor(m, Qt::white);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->SetText("Clipboard " + std::to_string(n));
    m->setToolTip(QStringLiteral("Clipboard %1 - you can double click for full screen. ").arg(n));
    return m;
}

} // namespace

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
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    int last = 0;
    auto button = [&](int number, const char* caption, const char* hint) {
        if (last && number - last > 2) // separators stand between the groups
            row->addSpacing(8);
        last = number;
        auto* b =
            new ui::ToolButton(QString::fromLatin1(caption), QString::fromLatin1(hint), ToolBar1);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(number));
        row->addWidget(b);
        return b;
    };
    ToolButton2 = button(2, "Copy 1", "Copy 1");
    ToolButton4 = button(4, "Paste 1", "Paste 1");
    ToolButton6 = button(6, "Cut 1", "Cut 1");
    ToolButton10 = button(10, "Copy 2", "Copy 2");
    ToolButton12 = button(12, "Paste 2", "Paste 2");
    ToolButton14 = button(14, "Cut 2", "Cut 2");
    ToolButton18 = button(18, "Copy 3", "Copy 3");
    ToolButton20 = button(20, "Paste 3", "Paste 3");
    ToolButton22 = button(22, "Cut 3", "Cut 3");
    ToolButton28 = button(28, "Copy", "Copy - Main");
    ToolButton30 = button(30, "Paste", "Paste - Main");
    ToolButton32 = button(32, "Cut", "Cut - Main");
    ToolButton36 = button(36, "All", "Select All");
    ToolButton38 = button(38, "Clips", "Show or Hide the  Memo clipboards.");
    ToolButton41 = button(41, "Font", "Resize the Fonts.");
    row->addStretch(1);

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
    Memo3 = clipboardMemo(this, 1, 11);
    Memo4 = clipboardMemo(this, 2, 132);
    Memo5 = clipboardMemo(this, 3, 252);
}

} // namespace tolvane
