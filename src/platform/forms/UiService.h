#pragma once

#include <QString>

#include <optional>

class QWidget;

// How a file dialog is set up. The filter is given in the form the forms state it:
// "description|pattern;pattern|description|pattern", where "*.*" means every file.
struct TFileDialogOptions {
    QString Filter;               // empty: every file, no choice of type
    QString DefaultExt;           // added to a name typed without extension; a leading "." is allowed
    bool OverwritePrompt = true;  // save dialogs only: ask before an existing file is replaced
};

// Everything the forms ask of the person at the screen: message boxes, file dialogs, the input
// box and help. Forms call the installed instance; tests install a scripted one in its place.
// Every box is modal and runs on the user-interface thread.
class TUiService
{
public:
    enum class MsgType { Warning, Confirmation };
    enum class Buttons { Ok, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~TUiService();

    // The service forms use now: the one installed last, or the real one.
    static TUiService &Instance();
    // Installs `service` (not owned; null puts the real one back) and returns the one it replaces.
    static TUiService *SetInstance(TUiService *service);

    // A message box with the text shown as plain text, under the type's title ("警告" or "確認").
    // Returns the button pressed; Esc or the close box give Cancel, or Ok for an OK-only box.
    virtual Answer MessageDlg(const QString &message, MsgType type, Buttons buttons,
                              QWidget *parent = nullptr) = 0;
    // The application's error box: the message under the application's title, with OK.
    virtual void ShowError(const QString &message, QWidget *parent = nullptr) = 0;
    // The chosen path of an existing file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> OpenFile(const TFileDialogOptions &options, QWidget *parent = nullptr) = 0;
    // The chosen path to write, with the default extension added where none was typed,
    // or nothing when the dialog was cancelled.
    virtual std::optional<QString> SaveFile(const TFileDialogOptions &options, QWidget *parent = nullptr) = 0;
    // The input box: shows `value` as the default. True on OK, with `value` set to the text typed
    // (also when empty); false on cancel, with `value` unchanged.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value,
                            QWidget *parent = nullptr) = 0;
    // Opens the help file at the context number (0: its contents) when the file exists; says
    // otherwise that it is not installed, and where it was looked for.
    virtual void ShowHelp(int helpContext) = 0;

    // The warning box with the single button OK.
    void ShowWarning(const QString &message, QWidget *parent = nullptr);
    // The confirmation box with Yes, No and Cancel.
    Answer Confirm(const QString &message, QWidget *parent = nullptr);

    const QString &HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString &path) { FHelpFile = path; }
    // The running program's path with its extension replaced by ".CHM" (added when it has none).
    static QString ProgramHelpFile();
    // `programPath` with its extension replaced by ".CHM"; a "." in a folder name is no extension.
    static QString HelpFileOf(const QString &programPath);

private:
    QString FHelpFile;
};
