/*
 * Stands in for the application's UI service in tests. Construction makes it the current
 * TUiService and keeps the one it replaced, and destruction puts that one back, so services nested
 * in one scope must end in reverse order of creation. Each override first appends a Call
 * describing the request to FCalls, then answers from the matching queue, taking entries front
 * first.
 */
#include "support/ScriptedUiService.h"

TScriptedUiService::TScriptedUiService()
    : FPrevious(TUiService::SetInstance(this))
{
}

TScriptedUiService::~TScriptedUiService()
{
    TUiService::SetInstance(FPrevious);
}

QStringList TScriptedUiService::Messages() const
{
    QStringList texts;
    // Input prompts also sit in text, but only message and error boxes count here.
    for (const Call &call : FCalls) {
        if (call.kind == Kind::Message || call.kind == Kind::Error)
            texts.append(call.text);
    }
    return texts;
}

TUiService::Answer TScriptedUiService::MessageDlg(const QString &message, MsgType type, Buttons buttons,
                                                  QWidget *)
{
    Call call;
    call.kind = Kind::Message;
    call.text = message;
    call.type = type;
    call.buttons = buttons;
    FCalls.push_back(call);
    // With no queued answer, only a box whose buttons are exactly Buttons::Ok gets Ok; a Yes/No
    // question, for example, gets Cancel.
    if (FAnswers.empty())
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    // A queued answer is returned as it is, even if it is none of the box's buttons.
    const Answer answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

void TScriptedUiService::ShowError(const QString &message, QWidget *)
{
    Call call;
    call.kind = Kind::Error;
    call.text = message;
    FCalls.push_back(call);
}

std::optional<QString> TScriptedUiService::nextFile()
{
    if (FFiles.empty())
        return std::nullopt;
    // A queued nullopt is returned like an empty queue, as a cancelled dialog.
    std::optional<QString> path = FFiles.front();
    FFiles.pop_front();
    return path;
}

std::optional<QString> TScriptedUiService::OpenFile(const TFileDialogOptions &options, QWidget *)
{
    Call call;
    call.kind = Kind::OpenFile;
    call.fileOptions = options;
    FCalls.push_back(call);
    return nextFile();
}

std::optional<QString> TScriptedUiService::SaveFile(const TFileDialogOptions &options, QWidget *)
{
    Call call;
    call.kind = Kind::SaveFile;
    call.fileOptions = options;
    FCalls.push_back(call);
    return nextFile();
}

bool TScriptedUiService::InputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *)
{
    Call call;
    call.kind = Kind::Input;
    call.caption = caption;
    call.text = prompt;
    // Records the default before a queued answer overwrites the caller's value.
    call.value = value;
    FCalls.push_back(call);
    if (FInputs.empty())
        return false;
    const std::optional<QString> typed = FInputs.front();
    FInputs.pop_front();
    // A queued nullopt cancels and leaves the caller's value untouched.
    if (!typed)
        return false;
    value = *typed;
    return true;
}

void TScriptedUiService::ShowHelp(int helpContext)
{
    Call call;
    call.kind = Kind::Help;
    call.helpContext = helpContext;
    FCalls.push_back(call);
}
