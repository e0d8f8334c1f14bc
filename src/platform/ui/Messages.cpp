#include "platform/ui/Messages.h"

#include "platform/report/Report.h"
#include "platform/ui/EndSignals.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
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

QWidget*& mainWindow() {
    static QWidget* window = nullptr;
    return window;
}

WindowPlaceSource& windowPlace() {
    static WindowPlaceSource source;
    return source;
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool shown(const QWidget* w) {
    return w != nullptr && w->isVisible() && !w->isMinimized();
}

// The window a box is about: the one of ours the user works in, else the main window.
QWidget* aboutWindow() {
    if (QWidget* active = QApplication::activeWindow(); shown(active))
        return active;
    if (shown(mainWindow()))
        return mainWindow();
    return nullptr;
}

QRect placeOf(QWidget& w) {
    return windowPlace() ? windowPlace()(w) : w.geometry();
}

// A modal box that opens centred on the window it is about and stays above every window of the
// program while it is shown.
class MessageBox : public QMessageBox {
public:
    MessageBox(const QString& caption, const QString& text, QWidget* about)
        : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, about,
                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
          about_(about) {
        // A value echoed in the text is shown as it is, never read as markup.
        setTextFormat(Qt::PlainText);
        // A window of ours that comes up or takes the focus meanwhile (a popup shown by a
        // timer, a window the user clicked) would cover the box: it goes back on top.
        qApp->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w != windowHandle())
                raiseSoon();
        });
    }
    ~MessageBox() override { qApp->removeEventFilter(this); }

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e); // the box has its final size now
        move(centredPlace());
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            raiseSoon();
        return false;
    }

private:
    void raiseSoon() {
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                raise();
        });
    }

    // Centred on the window it is about (as the window system has it), else on the screen;
    // moved just enough to lie within the screen's work area.
    QPoint centredPlace() const {
        QScreen* screen = QGuiApplication::primaryScreen();
        QPoint centre;
        if (about_ != nullptr) {
            const QRect about = placeOf(*about_);
            centre = about.center();
            if (QScreen* there = QGuiApplication::screenAt(centre))
                screen = there;
        }
        const QRect work = screen ? screen->availableGeometry() : QRect();
        if (about_ == nullptr)
            centre = work.center();
        int x = centre.x() - width() / 2, y = centre.y() - height() / 2;
        if (work.isValid()) {
            x = std::max(std::min(x, work.right() + 1 - width()), work.left());
            y = std::max(std::min(y, work.bottom() + 1 - height()), work.top());
        }
        return {x, y};
    }

    QWidget* about_;
};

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

void SetMessageMainWindow(QWidget* window) {
    mainWindow() = window;
}

void SetMessageWindowPlace(WindowPlaceSource source) {
    windowPlace() = std::move(source);
}

void ShowMessage(const std::string& rawCaption, const std::string& rawText) {
    const std::string caption = ReportableText(rawCaption, ReportShape::OneLine);
    const std::string text = cut(ReportableText(rawText), MessageTextLimit);
    if (messageHook()) {
        messageHook()(caption, text);
        return;
    }
    if (const char* file = std::getenv("TOLVANE_TEST_MESSAGES"); file && *file) {
        {
            std::ofstream out(file, std::ios::app | std::ios::binary);
            out << caption << '\t' << escapeLineBreaks(text) << '\n';
        }
        if (!envSet("TOLVANE_TEST_SHOW_MESSAGES"))
            return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        ReportOnStderr(caption + ": " + text);
        return;
    }
    MessageBox box(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())),
                   QString::fromLatin1(text.data(), static_cast<int>(text.size())), aboutWindow());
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
    // A plain wait: the pauses stand between an error and the end of start-up or of the
    // program, when no timer of ours may run. A logout, `kill` or Ctrl+C ends it at once: what
    // follows a pause is the close they ask for.
    WaitForEndSignal(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0)));
}

} // namespace tolvane
