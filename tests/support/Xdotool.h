#pragma once
// xdotool, for what only another program on the display can do or see: moving the real pointer,
// asking where the window manager put a window.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tolvane::test {

// xdotool started from an argument vector; its standard output, trimmed.
inline QString Xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace tolvane::test
