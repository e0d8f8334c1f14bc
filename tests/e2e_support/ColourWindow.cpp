// A frameless window of one colour, for the end-to-end harness's own tests.
//   tolvane-e2e-colour-window TITLE COLOUR X Y WIDTH HEIGHT [gl]   shows it until ended; with
//                                                                   "gl" the colour is drawn
//                                                                   by OpenGL, as the key view
//   tolvane-e2e-colour-window --exit CODE                           writes to both streams and
//                                                                   exits with CODE
#include <QApplication>
#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class GlColour : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit GlColour(QColor c) : colour_(c) {}

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(colour_.redF(), colour_.greenF(), colour_.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    QColor colour_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--exit") == 0) {
        std::fputs("out line\n", stdout);
        std::fputs("err line\n", stderr);
        return std::atoi(argv[2]);
    }
    const bool gl = argc == 8 && std::strcmp(argv[7], "gl") == 0;
    if (argc != 7 && !gl) {
        std::fprintf(stderr, "usage: %s TITLE COLOUR X Y WIDTH HEIGHT [gl]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QColor colour(QString::fromLatin1(argv[2]));
    std::unique_ptr<QWidget> w;
    if (gl) {
        w = std::make_unique<GlColour>(colour);
    } else {
        w = std::make_unique<QWidget>();
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    w->setWindowTitle(QString::fromUtf8(argv[1]));
    w->setWindowFlags(Qt::FramelessWindowHint);
    w->setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    w->show();
    return app.exec();
}
