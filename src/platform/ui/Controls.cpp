#include "platform/ui/Controls.h"

#include "platform/files/KeySetFile.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <fstream>
#include <iterator>

namespace tolvane::ui {

QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QColor ColorFromBgr(unsigned bgr) {
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

void SetColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// ---- Label

Label::Label(const QString& caption, QWidget* parent, int left, int top)
    : MouseEvents<QLabel>(caption, parent) {
    // Captions come from the key file, the registry and scripts (hint texts, key numbers):
    // shown as written, never read as markup that could load pictures or restyle the window.
    setTextFormat(Qt::PlainText);
    move(left, top);
    adjustSize();
}

void Label::SetCaption(const std::string& caption) {
    setText(FromBytes(caption));
    if (autoSize_)
        adjustSize();
}

// ---- Panel

Panel::Panel(QWidget* parent) : MouseEvents<QFrame>(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Panel::mouseReleaseEvent(QMouseEvent* e) {
    MouseEvents<QFrame>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        OnClick.Dispatch();
}

// ---- GroupBox

GroupBox::GroupBox(const QString& caption, QWidget* parent)
    : MouseEvents<QGroupBox>(caption, parent), client_(new QWidget(this)) {}

QPoint GroupBox::ClientOrigin() const {
    return client_->pos();
}

void GroupBox::resizeEvent(QResizeEvent* e) {
    MouseEvents<QGroupBox>::resizeEvent(e);
    // The client area starts below the caption, as the box's style draws it.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int top = std::max(caption.bottom() + 1, 2);
    client_->setGeometry(2, top, std::max(width() - 4, 0), std::max(height() - top - 2, 0));
}

void GroupBox::mouseReleaseEvent(QMouseEvent* e) {
    MouseEvents<QGroupBox>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        OnClick.Dispatch();
}

// ---- Button

Button::Button(const QString& caption, QWidget* parent)
    : MouseEvents<QPushButton>(caption, parent) {
    QObject::connect(this, &QPushButton::clicked, this, [this] { OnClick.Dispatch(); });
}

// ---- CheckBox, RadioButton, ScrollBar

CheckBox::CheckBox(const QString& caption, QWidget* parent)
    : MouseEvents<QCheckBox>(caption, parent) {
    QObject::connect(this, &QCheckBox::toggled, this, [this] { OnChange.Dispatch(); });
}

RadioButton::RadioButton(const QString& caption, QWidget* parent)
    : MouseEvents<QRadioButton>(caption, parent) {
    // The radios of one parent form a group, and only those: the toolkit's own grouping
    // would take in the radios of nested panels too.
    if (parent) {
        auto* group = parent->findChild<QButtonGroup*>(QStringLiteral("tolvaneRadioGroup"),
                                                       Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QButtonGroup(parent);
            group->setObjectName(QStringLiteral("tolvaneRadioGroup"));
        }
        group->addButton(this);
    }
    QObject::connect(this, &QRadioButton::toggled, this, [this] { OnChange.Dispatch(); });
}

void RadioButton::SetChecked(bool checked) {
    RunChange([&] {
        if (!checked && isChecked() && group()) {
            // The toolkit keeps one radio of a group checked; code may leave none.
            group()->setExclusive(false);
            setChecked(false);
            group()->setExclusive(true);
            return;
        }
        setChecked(checked);
    });
}

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    QObject::connect(this, &QScrollBar::valueChanged, this, [this] { OnChange.Dispatch(); });
}

// ---- Edit, Image, Memo

Edit::Edit(const QString& text, QWidget* parent) : MouseEvents<QLineEdit>(text, parent) {
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { OnChange.Dispatch(); });
}

Image::Image(QWidget* parent) : MouseEvents<QLabel>(parent) {
    setScaledContents(true);
}

bool Image::LoadFromFile(const std::string& path) {
    // Read as bytes: a file name is bytes too, whatever the locale's encoding.
    const FileBytes file = ReadKeySetFile(path, KeySetFileKind::Picture);
    return file.ok() && LoadFromBytes(file.bytes);
}

bool Image::LoadFromBytes(const std::string& data) {
    QPixmap picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                              static_cast<uint>(data.size())))
        return false;
    setPixmap(picture);
    return true;
}

Memo::Memo(QWidget* parent) : MouseEvents<QPlainTextEdit>(parent), lines_(this) {}

QMimeData* Memo::createMimeDataFromSelection() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// ---- Tool bar and menus

ToolButton::ToolButton(const QString& caption, const QString& hint, QWidget* parent)
    : QToolButton(parent) {
    setText(caption);
    setToolTip(hint);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    QObject::connect(this, &QToolButton::clicked, this, [this] { OnClick.Dispatch(); });
}

MenuItem::MenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    QObject::connect(this, &QAction::triggered, this, [this] { OnClick.Dispatch(); });
}

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {
    setToolTipsVisible(true);
}

MenuItem* PopupMenu::AddItem(const QString& caption, const QString& hint) {
    auto* item = new MenuItem(caption, this);
    if (!hint.isEmpty())
        item->setToolTip(hint);
    addAction(item);
    return item;
}

void PopupMenu::AttachTo(QWidget* w) {
    // No menu of the control's own; this one opens from the event itself (below).
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    w->installEventFilter(this);
    // A memo's right click arrives at its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->installEventFilter(this);
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::ContextMenu || !watched->isWidgetType())
        return QMenu::eventFilter(watched, e);
    // At the event's own screen place, as the window system reported it with the click: the
    // toolkit's copy of where the window stands can be stale (just after a start, or after the
    // window came back from its collapsed picture), and a place mapped through it lands the
    // menu away from the pointer.
    auto* request = static_cast<QContextMenuEvent*>(e);
    if (!actions().isEmpty())
        popup(request->globalPos());
    request->accept();
    return true;
}

} // namespace tolvane::ui
