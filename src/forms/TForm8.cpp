#include "forms/TForm8.h"

#include "forms/LayoutHelpers.h"
#include "platform/ui/Align.h"

#include <QTextDocument>

namespace tolvane {

using namespace forms;

// Transparent for input (on X11 an empty input shape): the popup lies just below the pointer,
// over the next keys, and a pointer that jumps onto it (a tap on a touch screen, a tablet, a
// tool) must still point at the key under it, and every click reach that key.
TForm8::TForm8(QWidget* parent)
    : ui::Form(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(TahomaFont(11, true));
    ui::SetColor(this, Qt::yellow);
    setWindowOpacity(200.0 / 255.0);
    resize(260, 82);

    Label1 = MakeLabel(this, QString(), 8, 5);
    Label2 = MakeLabel(this, QString(), 40, 5);

    Memo1 = new ui::Memo(this);
    ui::Place(Memo1, 88, 8, 150, 90);
    ui::SetColor(Memo1, Qt::yellow);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->viewport()->setCursor(Qt::BlankCursor);
    Memo1->setFrameStyle(QFrame::NoFrame);
    // One line of text fits the 20 pixels a line gets: no margins, no scroll bars.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setContentsMargins(0, 0, 0, 0);
    Memo1->document()->setDocumentMargin(0);
    ui::SetAlign(Memo1, ui::Align::Client);
    QObject::connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (showAsked_)
            ui::Form::setVisible(HasText());
    });
}

bool TForm8::HasText() const {
    return !Memo1->document()->isEmpty();
}

void TForm8::setVisible(bool visible) {
    showAsked_ = visible;
    ui::Form::setVisible(visible && HasText());
}

} // namespace tolvane
