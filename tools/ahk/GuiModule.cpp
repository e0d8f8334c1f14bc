// The module itself: Qt clipboard and message boxes through the program's message seam.
#include "DesktopGui.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QClipboard>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<QApplication>& app() {
    static std::unique_ptr<QApplication> a;
    return a;
}

// Qt needs a display; without one there is no clipboard and no message box.
bool ensureApp() {
    static bool tried = false;
    if (app())
        return true;
    if (tried)
        return false;
    tried = true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return false;
    static int argc = 1;
    static char name[] = "tolvane-ahk";
    static char* argv[] = {name, nullptr};
    app() = std::make_unique<QApplication>(argc, argv);
    return true;
}

} // namespace

extern "C" {

char* tolvane_ahk_gui_clipboard() {
    std::string text;
    if (ensureApp())
        text = QGuiApplication::clipboard()->text().toStdString();
    return strdup(text.c_str());
}

void tolvane_ahk_gui_set_clipboard(const char* text) {
    if (!ensureApp())
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    QCoreApplication::processEvents();
}

void tolvane_ahk_gui_message(const char* caption, const char* text) {
    // Only a message that is recorded and not shown needs no display.
    const char* seam = std::getenv("TOLVANE_TEST_MESSAGES");
    const char* shown = std::getenv("TOLVANE_TEST_SHOW_MESSAGES");
    if (!seam || !*seam || (shown && *shown))
        ensureApp();
    tolvane::ShowMessage(caption, text);
}

void tolvane_ahk_gui_process_events() {
    if (app())
        QCoreApplication::processEvents();
}

void tolvane_ahk_gui_shutdown() {
    app().reset();
}
}
