// A frameless window of one colour, for the end-to-end harness's own tests.
//   tolvane-e2e-colour-window TITLE COLOUR X Y WIDTH HEIGHT   shows it until ended
//   tolvane-e2e-colour-window --exit CODE                     writes to both streams, exits
#include <QApplication>
#include <QColor>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--exit") == 0) {
        std::fputs("out line\n", stdout);
        std::fputs("err line\n", stderr);
        return std::atoi(argv[2]);
    }
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s TITLE COLOUR X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QString::fromUtf8(argv[1]));
    w.setWindowFlags(Qt::FramelessWindowHint);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(QString::fromLatin1(argv[2])));
    w.setPalette(pal);
    w.setAutoFillBackground(true);
    w.setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    w.show();
    return app.exec();
}
