#pragma once

#include "platform/forms/UiService.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// A UI service for tests that drive forms: it installs itself for its lifetime, records every
// box a form asks for and answers from queues the test fills beforehand. An empty queue answers
// as a user who only presses Enter on an OK box and otherwise cancels: Ok for an OK box, Cancel
// for a question, no file, no input.
class TScriptedUiService : public TUiService
{
public:
    enum class Kind { Message, Error, OpenFile, SaveFile, Input, Help };

    // One box asked for, with what the form passed.
    struct Call {
        Kind kind = Kind::Message;
        QString text;                  // message, error text, or the input box's prompt
        MsgType type = MsgType::Warning;
        Buttons buttons = Buttons::Ok;
        TFileDialogOptions fileOptions;
        QString caption;               // input box
        QString value;                 // input box: the default shown
        int helpContext = 0;
    };

    TScriptedUiService();
    ~TScriptedUiService() override;
    TScriptedUiService(const TScriptedUiService &) = delete;
    TScriptedUiService &operator=(const TScriptedUiService &) = delete;

    void QueueAnswer(Answer answer) { FAnswers.push_back(answer); }
    // A path for the next file dialog, or nothing for a cancelled one.
    void QueueFile(std::optional<QString> path) { FFiles.push_back(std::move(path)); }
    // The text typed in the next input box, or nothing for a cancelled one.
    void QueueInput(std::optional<QString> text) { FInputs.push_back(std::move(text)); }

    const std::vector<Call> &Calls() const { return FCalls; }
    // The texts of the message and error boxes shown, in order.
    QStringList Messages() const;
    void Clear() { FCalls.clear(); }

    Answer MessageDlg(const QString &message, MsgType type, Buttons buttons, QWidget *parent = nullptr) override;
    void ShowError(const QString &message, QWidget *parent = nullptr) override;
    std::optional<QString> OpenFile(const TFileDialogOptions &options, QWidget *parent = nullptr) override;
    std::optional<QString> SaveFile(const TFileDialogOptions &options, QWidget *parent = nullptr) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent = nullptr) override;
    void ShowHelp(int helpContext) override;

private:
    std::optional<QString> nextFile();

    TUiService *FPrevious;
    std::vector<Call> FCalls;
    std::deque<Answer> FAnswers;
    std::deque<std::optional<QString>> FFiles;
    std::deque<std::optional<QString>> FInputs;
};
