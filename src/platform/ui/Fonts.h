#pragma once
// The face the window layouts are drawn in. The layouts fix every control's place and size for
// Tahoma's metrics; a wider face cuts captions and pushes controls into each other. Wine's
// metric-compatible Tahoma (Debian's fonts-wine) is loaded as an application font when the
// system has no Tahoma of its own; without either, a condensed face comes closest.
#include <QFont>
#include <QString>

namespace tolvane::ui {

// "Tahoma" when the system has it or it could be loaded from Wine's fonts, else "DejaVu Sans
// Condensed". Loads the fonts at the first call (needs a QGuiApplication).
const QString& LayoutFontFamily();

// The layout face at `pixels` height, bold or not.
QFont LayoutFont(int pixels, bool bold);

} // namespace tolvane::ui
