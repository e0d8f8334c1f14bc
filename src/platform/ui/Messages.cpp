#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tolvane {
namespace {

MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}

PauseHook& pauseHook() {
    static PauseHook hook;
    return hook;
}

std::string escapeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string& programCaption() {
    static std::string caption = "Tolvane";
    return caption;
}

std::string cut(const std::string& text, std::size_t limit) {
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

} // namespace

std::string EchoedValue(const std::string& value) {
    return cut(value, EchoedValueLimit);
}

const std::string& ProgramCaption() {
    return programCaption();
}

void SetProgramCaption(const std::string& caption) {
    if (!caption.empty())
        programCaption() = caption;
}

void SetMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}
void SetPauseHook(PauseHook hook) {
    pauseHook() = std::move(hook);
}

void ShowMessage(const std::string& caption, const std::string& fullText) {
    const std::string text = cut(fullText, MessageTextLimit);
    if (messageHook()) {
        messageHook()(caption, text);
        return;
    }
    if (const char* file = std::getenv("TOLVANE_TEST_MESSAGES"); file && *file) {
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << caption << '\t' << escapeLineBreaks(text) << '\n';
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromLatin1(caption.data(), static_cast<int>(caption.size())),
        QString::fromLatin1(text.data(), static_cast<int>(text.size())), QMessageBox::Ok);
    box.exec();
}

void Pause(double seconds) {
    if (pauseHook()) {
        pauseHook()(seconds);
        return;
    }
    if (const char* scale = std::getenv("TOLVANE_TEST_PAUSE_SCALE"); scale && *scale)
        seconds *= std::strtod(scale, nullptr);
    if (seconds <= 0)
        return;
    // A plain sleep: the pauses stand between an error and the end of start-up or of the
    // program, when no timer of ours may run.
    QThread::msleep(static_cast<unsigned long>(seconds * 1000.0));
}

} // namespace tolvane
