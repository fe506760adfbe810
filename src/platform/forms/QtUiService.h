#pragma once

#include "platform/forms/UiService.h"

// The real boxes: QMessageBox, QFileDialog and QInputDialog, with the standard button texts
// of Qt's installed translation; help through the desktop's handler for the help file.
class TQtUiService : public TUiService
{
public:
    Answer MessageDlg(const QString &message, MsgType type, Buttons buttons, QWidget *parent = nullptr) override;
    void ShowError(const QString &message, QWidget *parent = nullptr) override;
    std::optional<QString> OpenFile(const TFileDialogOptions &options, QWidget *parent = nullptr) override;
    std::optional<QString> SaveFile(const TFileDialogOptions &options, QWidget *parent = nullptr) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent = nullptr) override;
    void ShowHelp(int helpContext) override;
};
