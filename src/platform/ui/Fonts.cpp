/*
 * Picks the layout face once and hands it out. The first LayoutFontFamily call runs chooseFamily,
 * which keeps Tahoma when the font database knows it or can register Wine's copy, and otherwise
 * falls back to the condensed face. LayoutFont builds a pixel-sized font from that cached family.
 */
#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <filesystem>

namespace tolvane::ui {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");
const QString kCondensed = QStringLiteral("DejaVu Sans Condensed");
// Where Debian's fonts-wine puts its faces: regular and bold.
const char* const kWineFonts[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                  "/usr/share/wine/fonts/tahomabd.ttf"};

bool loadWineTahoma() {
    bool loaded = false;
    // Both files are tried even after the first registers Tahoma, so the bold face is added as
    // well; either one alone is enough to return true.
    for (const char* file : kWineFonts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma))
            loaded = true;
    }
    return loaded;
}

QString chooseFamily() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return kTahoma; // no font database without a GUI application; nothing is drawn
    if (QFontDatabase::hasFamily(kTahoma) || loadWineTahoma())
        return kTahoma;
    return kCondensed;
}

} // namespace

const QString& LayoutFontFamily() {
    // A function-local static: chooseFamily runs at the first call only, so fonts are never
    // registered twice.
    static const QString family = chooseFamily();
    return family;
}

QFont LayoutFont(int pixels, bool bold) {
    QFont font(LayoutFontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace tolvane::ui
