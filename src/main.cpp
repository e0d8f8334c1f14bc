// Placeholder entry until the main window lands: shows an empty frameless window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle("Tolvane 1.0");
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w.resize(300, 200);
    w.show();
    return app.exec();
}
