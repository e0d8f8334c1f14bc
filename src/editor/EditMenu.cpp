/*
 * Gives the main window's edit pop-up menu its Cut, Copy and Paste handlers. When the menu is
 * about to show, it picks the text control to act on and stores it in a pointer that all three
 * handlers share.
 */
#include "editor/EditMenu.h"

#include "editor/TextControl.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include <memory>

namespace tolvane::editor {

void InstallEditMenu(TForm1& main) {
    // A QPointer becomes null when its control is destroyed, so a click after the control is gone
    // does nothing.
    auto target = std::make_shared<QPointer<QWidget>>();
    QObject::connect(main.PopupMenu2, &QMenu::aboutToShow, main.PopupMenu2, [target] {
        // The focused widget comes first; the widget under the pointer is the fallback when it
        // gives no text control.
        QWidget* control = TextControlOf(QApplication::focusWidget());
        if (control == nullptr)
            control = TextControlOf(QApplication::widgetAt(QCursor::pos()));
        *target = control;
    });
    auto act = [target](TextAction action) {
        return [target, action] {
            if (*target)
                RunTextAction(*target, action);
        };
    };
    main.MenuItem5->OnClick = act(TextAction::Cut);
    main.MenuItem6->OnClick = act(TextAction::Copy);
    main.MenuItem7->OnClick = act(TextAction::Paste);
}

} // namespace tolvane::editor
