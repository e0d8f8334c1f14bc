#pragma once
// The key-hint popup's layout: a small yellow, translucent window whose memo shows the hint
// of the key under the pointer. Created hidden and empty; it shows without taking the
// keyboard focus and stays on top.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm8 : public ui::Form {
public:
    explicit TForm8(QWidget* parent = nullptr);

    ui::Label* Label1; // group letter and key number
    ui::Label* Label2; // hint text
    ui::Memo* Memo1;   // the text shown, covering the labels
};

} // namespace tolvane
