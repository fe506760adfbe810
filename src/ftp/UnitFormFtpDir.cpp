#include "ftp/UnitFormFtpDir.h"

#include "common/Tcursorhourglass.h"
#include "platform/forms/ActionButton.h"
#include "platform/runtime/Exception.h"
#include "platform/ftpclient/FtpClient.h"
#include "platform/ftpclient/FtpNames.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/IdleHandler.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "project/TFtpConfig.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStatusTipEvent>
#include <QStyle>

#include <utility>

namespace {

const QString MessageConnectFailed = QStringLiteral("接続できませんでした。\n");
const QString QuestionDirHtml = QStringLiteral("をHTMLフォルダに設定します。よろしいですか？");
const QString QuestionDirImage = QStringLiteral("を画像フォルダに設定します。よろしいですか？");
const QString CaptionFileName = QStringLiteral("ファイル名");
const QString PromptFileName = QStringLiteral("ファイル名を入力してください。");
const QString QuestionOverwrite = QStringLiteral("は既に存在します。\n上書きしますか？");
const QString LogUploaded = QStringLiteral("をアップロードしました。");
const QString QuestionErrorBegin = QStringLiteral("エラーが発生しました。\n");
const QString QuestionErrorEnd = QStringLiteral("\n処理を続行しますか？");

// The list's columns: name, date, size, permission text.
constexpr int ColumnWidths[] = {150, 120, 60, 80};
// The log's height under the list at the design size; the list takes what the window gains.
constexpr int ListHeight = 151;
constexpr int LogHeight = 57;

// Push buttons take the caption, state and picture of their action through the binding;
// the hints are set here once, as they never change.
void bindWithHints(QAbstractButton *button, QAction *action)
{
    BindButtonToAction(button, action);
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
}

} // namespace

TFormFtpDir::TFormFtpDir(QWidget *owner)
    : QDialog(owner), IdFTP1(std::make_unique<TFtpClient>())
{
    setupUi(this);
    TFormUtils::UseListHeader(ListView1);

    ActionDirMoveUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    BtnMoveDirUp->setDefaultAction(ActionDirMoveUp);
    bindWithHints(BtnHtmlDir, ActionDirHtml);
    bindWithHints(BtnImageDir, ActionDirImage);

    QHeaderView *header = ListView1->header();
    header->setSectionsClickable(true);
    for (int column = 0; column < int(std::size(ColumnWidths)); ++column)
        header->resizeSection(column, ColumnWidths[column]);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({ListHeight, LogHeight});

    // The log reads as a read-only pane, apart from the list above it.
    QPalette palette = MemoLog->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    MemoLog->setPalette(palette);

    ComboBoxDir->clear();
    MemoLog->SetText(QString());
    ActionDirMoveUp->setEnabled(false);
    ActionDirHtml->setEnabled(false);
    ActionDirImage->setEnabled(false);

    connect(IdFTP1.get(), &TFtpClient::Status, this, &TFormFtpDir::IdFTP1Status);
    connect(IdFTP1.get(), &TFtpClient::Waiting, this, &TFormFtpDir::IdFTP1Waiting);
    ConnectGuarded(header, &QHeaderView::sectionClicked, this, [this](int column) { ListView1ColumnClick(column); });
    // The commands that talk to the server.
    const auto busy = [this](void (TFormFtpDir::*handler)()) {
        return [this, handler] {
            const TBusy scope(this);
            (this->*handler)();
        };
    };
    ConnectGuarded(ListView1, &QAbstractItemView::doubleClicked, this, busy(&TFormFtpDir::ListView1DblClick));
    // Only the user's choice: selecting the newest entry from code must not change folder.
    ConnectGuarded(ComboBoxDir, &QComboBox::activated, this, [this](int index) {
        const TBusy scope(this);
        ComboBoxDirChange(index);
    });
    ConnectGuarded(ActionDirMoveUp, &QAction::triggered, this, busy(&TFormFtpDir::ActionDirMoveUpExecute));
    ConnectGuarded(ActionDirHtml, &QAction::triggered, this, busy(&TFormFtpDir::ActionDirHtmlExecute));
    ConnectGuarded(ActionDirImage, &QAction::triggered, this, busy(&TFormFtpDir::ActionDirImageExecute));

    InstallOneShotIdleHandler(this, [this] {
        const TBusy scope(this);
        FIdleDone = true;
        Guard([this] { IdleConnect(); });
    });
    TFormUtils::ApplyDesignSizes(this);
}

TFormFtpDir::~TFormFtpDir() = default;

TFormFtpDir::TBusy::~TBusy()
{
    if (--FDialog->FBusy > 0)
        return;
    FDialog->StatusBar1->clearMessage();
    if (FDialog->FPendingResult)
        FDialog->QDialog::done(*std::exchange(FDialog->FPendingResult, std::nullopt));
}

void TFormFtpDir::SetFtpConfig(TFtpConfig *config)
{
    FFtpConfig = config;
    IdFTP1->SetHost(config->Host);
    IdFTP1->SetUsername(config->User);
    IdFTP1->SetPassword(config->Password);
    IdFTP1->SetPort(static_cast<quint16>(config->Port));
}

void TFormFtpDir::SetDirButtonVisible(bool visible)
{
    // The bound buttons follow their actions' visibility.
    ActionDirHtml->setVisible(visible);
    ActionDirImage->setVisible(visible);
    ActionDirHtml->setEnabled(visible);
    ActionDirImage->setEnabled(visible);
}

void TFormFtpDir::AddUploadFile(const QString &dir, const QString &localFile, const QString &fileName)
{
    FUploadFileList.emplace_back(dir, localFile, fileName);
}

void TFormFtpDir::done(int result)
{
    // Closing under the connect, the queue or a command would hide a window whose work goes on,
    // so the request waits for their end.
    if ((!FIdleDone || FBusy > 0) && isVisible()) {
        FPendingResult = result;
        return;
    }
    QDialog::done(result);
}

bool TFormFtpDir::event(QEvent *event)
{
    // The status bar shows the long hint of the control under the mouse.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TFormFtpDir::IdleConnect()
{
    const TCursorHourGlass cursor;
    try {
        IdFTP1->Connect();
    } catch (const Exception &e) {
        TUiService::Instance().ShowWarning(MessageConnectFailed + e.Message(), this);
        return;
    }
    ActionDirMoveUp->setEnabled(true);
    ActionDirHtml->setEnabled(true);
    ActionDirImage->setEnabled(true);
    if (!FUploadFileList.empty())
        UploadFiles();
    RefreshDir();
}

void TFormFtpDir::RefreshDir()
{
    IdFTP1->List();
    const QByteArray current = IdFTP1->RetrieveCurrentDir();

    // Each folder once, the one shown last at the end; letter case is ignored here. Each entry
    // holds the path's bytes; two paths that only show alike are two entries.
    const QString text = FtpNames::ToText(current);
    for (int i = 0; i < ComboBoxDir->count(); ++i) {
        if (FtpNames::ToText(ComboBoxDir->itemData(i).toByteArray()).compare(text, Qt::CaseInsensitive) == 0) {
            ComboBoxDir->removeItem(i);
            break;
        }
    }
    ComboBoxDir->addItem(FtpNames::Display(current), current);
    ComboBoxDir->setCurrentIndex(ComboBoxDir->count() - 1);

    FFtpItems = CreateFtpItems(IdFTP1->DirectoryListing());
    SortFtpItems(FFtpItems, FSortColumn);
    ShowFtpItems();
}

void TFormFtpDir::ShowFtpItems()
{
    TFtpItem::TDisplayFtpItem display(ListView1);
    for (const TFtpItem &item : FFtpItems)
        display(item);
}

void TFormFtpDir::IdFTP1Status(const QString &text)
{
    MemoLog->appendPlainText(text);
}

void TFormFtpDir::IdFTP1Waiting(const QString &activity)
{
    if (StatusBar1->currentMessage() != activity)
        StatusBar1->showMessage(activity);
    // The window paints and follows the window system, but takes no input and runs no timers:
    // nothing may start another command on the connection while this one waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void TFormFtpDir::ListView1ColumnClick(int column)
{
    FSortColumn = column;
    SortFtpItems(FFtpItems, FSortColumn);
    ShowFtpItems();
}

void TFormFtpDir::ActionDirMoveUpExecute()
{
    IdFTP1->ChangeDirUp();
    RefreshDir();
}

void TFormFtpDir::ListView1DblClick()
{
    const int row = TFormUtils::SelectedRow(ListView1);
    if (row < 0 || row >= int(FFtpItems.size()) || !FFtpItems[row].IsDir)
        return;
    const QByteArray name = FFtpItems[row].RawName;
    IdFTP1->ChangeDir(name);
    RefreshDir();
}

void TFormFtpDir::ComboBoxDirChange(int index)
{
    if (index < 0)
        return;
    const QByteArray chosen = ComboBoxDir->itemData(index).toByteArray();
    if (chosen == IdFTP1->RetrieveCurrentDir())
        return;
    IdFTP1->ChangeDir(chosen);
    RefreshDir();
}

void TFormFtpDir::ActionDirHtmlExecute()
{
    if (const std::optional<QString> current = ConfirmDir(QuestionDirHtml))
        FFtpConfig->DirHtml = *current;
}

void TFormFtpDir::ActionDirImageExecute()
{
    if (const std::optional<QString> current = ConfirmDir(QuestionDirImage))
        FFtpConfig->DirImage = *current;
}

std::optional<QString> TFormFtpDir::ConfirmDir(const QString &question)
{
    // Asked as the path shows; stored as text that leads back to the server's bytes.
    const QByteArray current = IdFTP1->RetrieveCurrentDir();
    if (TUiService::Instance().Confirm(FtpNames::Display(current) + question, this) != TUiService::Answer::Yes)
        return std::nullopt;
    return FtpNames::ToText(current);
}

void TFormFtpDir::UploadFiles()
{
    while (!FUploadFileList.empty()) {
        QCoreApplication::processEvents();
        const TUploadFile file = FUploadFileList.front();
        FUploadFileList.pop_front();
        if (!UploadFile(file))
            break;
    }
}

bool TFormFtpDir::UploadFile(const TUploadFile &file)
{
    TUiService &ui = TUiService::Instance();
    try {
        IdFTP1->ChangeDir(FtpNames::FromText(file.Dir));
        QCoreApplication::processEvents();
        RefreshDir();
        QCoreApplication::processEvents();

        QString name = file.FileName;
        if (name.isEmpty()) {
            QString typed;
            if (!ui.InputQuery(CaptionFileName, PromptFileName, typed, this))
                return true;
            name = typed;
        }
        QCoreApplication::processEvents();

        // Compared with the listing just made of the target folder; a folder of that name is
        // not asked about, the server decides on it.
        if (ExistFtpItem(FFtpItems, name, false)) {
            const TUiService::Answer answer = ui.Confirm(name + QuestionOverwrite, this);
            if (answer != TUiService::Answer::Yes)
                return answer == TUiService::Answer::No;
        }

        IdFTP1->Put(file.LocalFile, name);
        MemoLog->appendPlainText(name + LogUploaded);
        return true;
    } catch (const Exception &e) {
        const TUiService::Answer answer = ui.MessageDlg(QuestionErrorBegin + e.Message() + QuestionErrorEnd,
                                                        TUiService::MsgType::Warning,
                                                        TUiService::Buttons::YesNoCancel, this);
        return answer == TUiService::Answer::Yes;
    }
}
