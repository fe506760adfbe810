// The yardstick of the start benchmark: the smallest Qt Widgets program that shows a window. It
// greets in Japanese, the language of the programs' windows, so that it pays for the Japanese
// font as they do; with --latin it greets in Latin letters.
#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool latin = argc > 1 && std::strcmp(argv[1], "--latin") == 0;
    QLabel label(latin ? QStringLiteral("Hello, world!") : QStringLiteral("こんにちは、世界"));
    label.show();
    return QApplication::exec();
}
