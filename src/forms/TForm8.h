#pragma once
// The key-hint popup's layout: a small yellow, translucent window whose memo shows the hint
// of the key under the pointer. Created hidden and empty; it shows without taking the
// keyboard focus and stays on top, and it never takes the pointer or a click: they belong to the
// window under it. It is on the screen only while it has a text to show: shown while empty, it
// waits, and comes up as soon as its memo gets a text.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm8 : public ui::Form {
public:
    explicit TForm8(QWidget* parent = nullptr);

    ui::Label* Label1; // group letter and key number
    ui::Label* Label2; // hint text
    ui::Memo* Memo1;   // the text shown, covering the labels

    // Show and hide as asked; the window itself appears only while Memo1 holds a text.
    void setVisible(bool visible) override;
    // Whether it was last asked to show (it may still be waiting for a text).
    bool ShowAsked() const { return showAsked_; }

private:
    bool HasText() const;
    bool showAsked_ = false;
};

} // namespace tolvane
