#include "platform/text/DateTime.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/ProgramStyle.h"
#include "platform/forms/QtTranslation.h"
#include "writer/UnitFormWriterMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sitewick Writer"));
    InstallQtTranslation(app);
    InstallProgramStyle();
    // A failure while the window is made or torn down is shown like any other; the program
    // ends normally either way.
    Guard([] {
        TFormWriterMain window;
        window.show();
        QApplication::exec();
    });
    return 0;
}
