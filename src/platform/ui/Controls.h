#pragma once
// The controls of the program's windows: thin Qt widgets with the events of Event.h and the
// few properties the windows use under their classic names.
//
// Places and sizes are device pixels relative to the parent (for a group box: to its client
// area below the caption, see GroupBox::Client).
#include "platform/ui/Event.h"
#include "platform/ui/MemoLines.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <string>
#include <type_traits>
#include <utility>

namespace tolvane::ui {

// Texts cross between the program and the widgets as Latin-1 bytes.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);

// Places `w` at left, top with the given size.
inline void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
}

// One mouse event: the button that went down or up, the buttons held, the modifier keys, and
// the pointer in the control's client coordinates.
struct MouseArgs {
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    int X = 0;
    int Y = 0;
};

// Gives a widget the mouse events. Mouse events end at the control that has a handler for
// them or not: they never pass on to the parent, as each control reports its own.
template <class Base> class MouseEvents : public Base {
public:
    template <class... A> explicit MouseEvents(A&&... a) : Base(std::forward<A>(a)...) {
        this->setMouseTracking(true);
    }

    Event<const MouseArgs&> OnMouseDown;
    Event<const MouseArgs&> OnMouseMove;
    Event<const MouseArgs&> OnMouseUp;
    Event<> OnMouseEnter;
    Event<> OnMouseLeave;
    Event<> OnDblClick;

protected:
    // Where the client area starts inside the widget (a group box's caption lies above it).
    virtual QPoint ClientOrigin() const { return {}; }

    MouseArgs args(const QMouseEvent* e) const {
        const QPoint p = e->position().toPoint() - ClientOrigin();
        return MouseArgs{e->button(), e->buttons(), e->modifiers(), p.x(), p.y()};
    }
    void mousePressEvent(QMouseEvent* e) override {
        Base::mousePressEvent(e);
        e->accept();
        OnMouseDown.Dispatch(args(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        e->accept();
        OnMouseMove.Dispatch(args(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        e->accept();
        OnMouseUp.Dispatch(args(e));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        e->accept();
        OnDblClick.Dispatch();
    }
    void enterEvent(QEnterEvent* e) override {
        Base::enterEvent(e);
        OnMouseEnter.Dispatch();
    }
    void leaveEvent(QEvent* e) override {
        Base::leaveEvent(e);
        OnMouseLeave.Dispatch();
    }
};

class Label : public MouseEvents<QLabel> {
public:
    // A label sizes itself to its caption unless given a size with Place.
    Label(const QString& caption, QWidget* parent, int left, int top);
    std::string Caption() const { return ToBytes(text()); }
    void SetCaption(const std::string& caption);
    void SetAutoSize(bool on) { autoSize_ = on; }

private:
    bool autoSize_ = true;
};

// A raised panel that paints its own background, so that it covers what lies below it.
class Panel : public MouseEvents<QFrame> {
public:
    explicit Panel(QWidget* parent);
    Event<> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class GroupBox : public MouseEvents<QGroupBox> {
public:
    GroupBox(const QString& caption, QWidget* parent);
    // The area below the caption; the box's controls are its children.
    QWidget* Client() const { return client_; }
    Event<> OnClick;

protected:
    QPoint ClientOrigin() const override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* client_;
};

class Button : public MouseEvents<QPushButton> {
public:
    Button(const QString& caption, QWidget* parent);
    Event<> OnClick;
};

// A check box whose OnChange runs when its state really changes, by the user or by code,
// and never when it is set to the state it has.
class CheckBox : public MouseEvents<QCheckBox> {
public:
    CheckBox(const QString& caption, QWidget* parent);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) {
        RunChange([&] { setChecked(checked); });
    }
    Event<> OnChange;
};

// Radios with one parent form one group. OnChange runs for the radio that gets checked and
// for the one that loses it. Code may uncheck the checked radio, leaving none checked.
class RadioButton : public MouseEvents<QRadioButton> {
public:
    RadioButton(const QString& caption, QWidget* parent);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    Event<> OnChange;
};

// A horizontal scroll bar whose OnChange runs when its position really changes.
class ScrollBar : public QScrollBar {
public:
    explicit ScrollBar(QWidget* parent);
    int Position() const { return value(); }
    void SetPosition(int position) {
        RunChange([&] { setValue(position); });
    }
    Event<> OnChange;
};

class Edit : public MouseEvents<QLineEdit> {
public:
    Edit(const QString& text, QWidget* parent);
    std::string Text() const { return ToBytes(text()); }
    void SetText(const std::string& text) {
        RunChange([&] { setText(FromBytes(text)); });
    }
    Event<> OnChange;
};

// Shows a picture, stretched over the control.
class Image : public MouseEvents<QLabel> {
public:
    explicit Image(QWidget* parent);
    // False (and the picture unchanged) when the file is missing, no regular file, larger than
    // a picture may be, or no picture.
    bool LoadFromFile(const std::string& path);
    // The same for a picture file's bytes.
    bool LoadFromBytes(const std::string& data);
    QPixmap Picture() const { return pixmap(); }
    void SetPicture(const QPixmap& picture) { setPixmap(picture); }
};

class Memo : public MouseEvents<QPlainTextEdit> {
public:
    explicit Memo(QWidget* parent);
    MemoLines& Lines() { return lines_; }
    const MemoLines& Lines() const { return lines_; }
    std::string Text() const { return lines_.Text(); }
    void SetText(const std::string& bytes) { lines_.SetText(bytes); }

protected:
    // Copy, cut and drag carry the selected text as it is: the toolkit's own plain text
    // turns a no-break space (a key file's byte 0xA0) into a space.
    QMimeData* createMimeDataFromSelection() const override;

private:
    MemoLines lines_;
};

// A tool-bar button; it never takes the keyboard focus, so the memo keeps its selection.
class ToolButton : public QToolButton {
public:
    ToolButton(const QString& caption, const QString& hint, QWidget* parent);
    Event<> OnClick;
};

class MenuItem : public QAction {
public:
    MenuItem(const QString& caption, QObject* parent);
    Event<> OnClick;
};

class PopupMenu : public QMenu {
public:
    explicit PopupMenu(QWidget* parent);
    MenuItem* AddItem(const QString& caption, const QString& hint = {});
    // Opens this menu (if it has entries) on a right click on `w`, in place of any menu of
    // its own, with its corner at the pointer.
    void AttachTo(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Colour from the classic 0x00BBGGRR value.
QColor ColorFromBgr(unsigned bgr);
// Fills the widget's background with `c` (and sets its text colour when given).
void SetColor(QWidget* w, const QColor& c);
void SetTextColor(QWidget* w, const QColor& c);

} // namespace tolvane::ui
