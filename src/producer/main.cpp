#include "platform/text/DateTime.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/ProgramStyle.h"
#include "platform/forms/QtTranslation.h"
#include "producer/UnitFormMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sitewick Producer"));
    InstallQtTranslation(app);
    InstallProgramStyle();
    // Whatever escapes the window is shown in the error box; the program ends normally either way.
    Guard([] {
        TFormMain formMain;
        formMain.show();
        QApplication::exec();
    });
    return 0;
}
