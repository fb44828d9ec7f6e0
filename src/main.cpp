#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zavira");
    QMainWindow window;
    window.setWindowTitle("Zavira ver.1.33");
    window.resize(800, 120);
    window.show();
    return QApplication::exec();
}
