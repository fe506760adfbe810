#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sitewick Writer"));
    QMainWindow window;
    window.setWindowTitle(QApplication::applicationName());
    window.resize(640, 480);
    window.show();
    return app.exec();
}
