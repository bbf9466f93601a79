// The demonstration program. Until its forms exist it opens an empty main
// window so that the set-up command shows a real program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
