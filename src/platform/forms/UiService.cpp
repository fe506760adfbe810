/*
 * Chooses the service the forms reach: one installed through SetInstance when there is one, else a
 * Qt-based one built on first use. The warning, confirmation and help-file helpers are built on
 * the abstract MessageDlg, so a scripted service only has to answer that.
 */
#include "platform/forms/UiService.h"

#include "platform/forms/QtUiService.h"

#include <QCoreApplication>

namespace {

// Null until SetInstance installs a service. It is not owned, and it is never deleted here.
TUiService *installed = nullptr;

} // namespace

TUiService::~TUiService() = default;

TUiService &TUiService::Instance()
{
    if (installed)
        return *installed;
    // Created on first use, so that it never exists before the application object.
    static TQtUiService real;
    return real;
}

TUiService *TUiService::SetInstance(TUiService *service)
{
    TUiService *previous = installed;
    installed = service;
    return previous;
}

void TUiService::ShowWarning(const QString &message, QWidget *parent)
{
    MessageDlg(message, MsgType::Warning, Buttons::Ok, parent);
}

TUiService::Answer TUiService::Confirm(const QString &message, QWidget *parent)
{
    return MessageDlg(message, MsgType::Confirmation, Buttons::YesNoCancel, parent);
}

QString TUiService::ProgramHelpFile()
{
    return HelpFileOf(QCoreApplication::applicationFilePath());
}

QString TUiService::HelpFileOf(const QString &programPath)
{
    const qsizetype nameStart = programPath.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = programPath.lastIndexOf(QLatin1Char('.'));
    // A dot before the last "/" is not an extension: "/a.b/run" gives nameStart 5 and dot 2, so
    // the result is "/a.b/run.CHM", while "C:/x/app.exe" gives "C:/x/app.CHM".
    const QString stem = dot >= nameStart ? programPath.left(dot) : programPath;
    return stem + QStringLiteral(".CHM");
}
