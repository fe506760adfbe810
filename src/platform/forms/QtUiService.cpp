#include "platform/forms/QtUiService.h"

#include "platform/forms/FileDialogFilter.h"
#include "platform/forms/TEdit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace {

// The titles the message boxes of Japanese Windows carry for these types.
const QString WarningTitle = QStringLiteral("警告");
const QString ConfirmationTitle = QStringLiteral("確認");
const QString MsgHelpNotInstalled = QStringLiteral("ヘルプファイルがインストールされていません。\n探した場所: %1");

QWidget *ownerOr(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

std::optional<QString> runFileDialog(QFileDialog::AcceptMode mode, const TFileDialogOptions &options,
                                     QWidget *parent)
{
    QFileDialog dialog(ownerOr(parent));
    // Qt's own dialog everywhere: it matches the patterns ignoring case, as the forms'
    // filters expect ("*.QB" also shows "x.qb"), which a native dialog need not do.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.OverwritePrompt);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QStringList filters = QtNameFilters(options.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(options.DefaultExt);   // drops a leading "."
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.constFirst();
}

} // namespace

TUiService::Answer TQtUiService::MessageDlg(const QString &message, MsgType type, Buttons buttons,
                                            QWidget *parent)
{
    const bool warning = type == MsgType::Warning;
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question,
                    warning ? WarningTitle : ConfirmationTitle, message, QMessageBox::NoButton,
                    ownerOr(parent));
    // Messages carry file names and server texts, which must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

void TQtUiService::ShowError(const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, ownerOr(parent));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<QString> TQtUiService::OpenFile(const TFileDialogOptions &options, QWidget *parent)
{
    return runFileDialog(QFileDialog::AcceptOpen, options, parent);
}

std::optional<QString> TQtUiService::SaveFile(const TFileDialogOptions &options, QWidget *parent)
{
    return runFileDialog(QFileDialog::AcceptSave, options, parent);
}

bool TQtUiService::InputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent)
{
    QInputDialog dialog(ownerOr(parent));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(value);
    if (auto *edit = dialog.findChild<QLineEdit *>())
        TEdit::KeepLineBreaksOut(edit);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

void TQtUiService::ShowHelp(int helpContext)
{
    // The desktop's viewer cannot be told a topic: the context number goes no further.
    Q_UNUSED(helpContext);
    // Forms shown before a main window named the help file belong to this program all the same.
    const QString path = HelpFile().isEmpty() ? ProgramHelpFile() : HelpFile();
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        ShowWarning(MsgHelpNotInstalled.arg(QDir::toNativeSeparators(path)));
}
