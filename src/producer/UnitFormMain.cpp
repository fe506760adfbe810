#include "producer/UnitFormMain.h"

#include "common/Tconfig.h"
#include "common/Tcursorhourglass.h"
#include "common/UnitFormConfigGenera.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/ItemDialogSupport.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/forms/ActionButton.h"
#include "platform/forms/ButtonIcons.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/IdleHandler.h"
#include "platform/text/StrToInt.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WindowBounds.h"
#include "project/TProject.h"
#include "project/TProjectSnapshot.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

const QString MsgFileNotFound = QStringLiteral("ファイルが見つかりません。");
const QString MsgSaveChanges = QStringLiteral("変更を保存しますか？");
const QString ProjectFilter = QStringLiteral("Quillbay設定ファイル(*.QB)|*.QB|すべてのファイル|*.*");
const QString CaptionSeparator = QStringLiteral(" - ");
constexpr int32_t DefaultFtpPort = 21;

// The open dialog completes a bare name with ".QB"; the save dialog writes new names in lower case.
TFileDialogOptions OpenDialogProject()
{
    return {ProjectFilter, QStringLiteral(".QB"), false};
}

TFileDialogOptions SaveDialogProject()
{
    return {ProjectFilter, QStringLiteral(".qb"), true};
}

QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

// A menu entry shows a path as it stands: "&" would otherwise mark an access key.
QString MenuText(const QString &path)
{
    QString text = path;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

TFormMain::TFormMain(QWidget *owner)
    : QMainWindow(owner), FProject(std::make_unique<TProject>()), FConfig(std::make_unique<TProducerConfig>())
{
    setupUi(this);
    TFormUtils::UseListHeader(ListViewInput);
    TFormUtils::UseListHeader(ListViewTemplate);

    ActionFileNew->setIcon(ButtonIcons::New());
    ActionFileOpen->setIcon(ButtonIcons::Open());
    ActionFileSave->setIcon(ButtonIcons::Save());

    PopupMenuInput = new QMenu(this);
    PopupMenuInput->setObjectName(QStringLiteral("PopupMenuInput"));
    PopupMenuInput->addActions({ActionInputInsertEdit, ActionInputInsertMemo, ActionInputInsertDate,
                                ActionInputInsertComboBox, ActionInputInsertImage});

    BindButtonToAction(BtnInputInsert, ActionInputInsert);
    BindButtonToAction(BtnInputUpdate, ActionInputUpdate);
    BindButtonToAction(BtnInputDelete, ActionInputDelete);
    BindButtonToAction(BtnInputItemMoveUp, ActionInputItemMoveUp);
    BindButtonToAction(BtnInputItemMoveDown, ActionInputItemMoveDown);
    BindButtonToAction(BtnTemplateInsert, ActionTemplateInsert);
    BindButtonToAction(BtnTemplateUpdate, ActionTemplateUpdate);
    BindButtonToAction(BtnTemplateDelete, ActionTemplateDelete);
    BindButtonToAction(BtnTemplateMoveUp, ActionTemplateMoveUp);
    BindButtonToAction(BtnTemplateMoveDown, ActionTemplateMoveDown);
    BindButtonToAction(BtnOutputFtpConnect, ActionOutputFtpConnect);
    BindButtonToAction(BtnInputPrevviewShow, ActionInputPreviewHtml);
    ItemDialog::MakeNumberEdit(EditFtpPort);

    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FWindowBounds = new TWindowBounds(this);

    TUiService::Instance().SetHelpFile(TUiService::ProgramHelpFile());
    FConfig->LoadFromFile();

    FFrameInputItemList = new TFrameInputItemList(ScrollBoxItemsContents);
    ScrollBoxItemsLayout->insertWidget(0, FFrameInputItemList);

    ConnectActions();
    ActionFileNewExecute();
    // Last, so that the first idle moment finds the window complete.
    InstallOneShotIdleHandler(this, [this] { OnIdle(); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormMain::~TFormMain()
{
    // An error box is all that can be done about settings that cannot be written at exit.
    Guard([this] { SaveConfig(); });
    FConfig.reset();
    // The items delete their frames while the frame list still stands.
    FProject.reset();
}

void TFormMain::ConnectActions()
{
    const auto on = [this](QAction *action, void (TFormMain::*handler)()) {
        ConnectGuarded(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on(ActionFileNew, &TFormMain::ActionFileNewExecute);
    on(ActionFileOpen, &TFormMain::ActionFileOpenExecute);
    on(ActionFileSave, &TFormMain::ActionFileSaveExecute);
    on(ActionFileSaveAs, &TFormMain::ActionFileSaveAsExecute);
    on(ActionFileClose, &TFormMain::ActionFileCloseExecute);
    on(ActionConfigGeneral, &TFormMain::ActionConfigGeneralExecute);
    on(ActionHelpHelp, &TFormMain::ActionHelpHelpExecute);
    on(ActionOutputFtpConnect, &TFormMain::ActionOutputFtpConnectExecute);

    on(ActionInputInsert, &TFormMain::ActionInputInsertExecute);
    on(ActionInputUpdate, &TFormMain::ActionInputUpdateExecute);
    on(ActionInputDelete, &TFormMain::ActionInputDeleteExecute);
    on(ActionInputInsertEdit, &TFormMain::ActionInputInsertEditExecute);
    on(ActionInputInsertMemo, &TFormMain::ActionInputInsertMemoExecute);
    on(ActionInputInsertDate, &TFormMain::ActionInputInsertDateExecute);
    on(ActionInputInsertComboBox, &TFormMain::ActionInputInsertComboBoxExecute);
    on(ActionInputInsertImage, &TFormMain::ActionInputInsertImageExecute);
    on(ActionInputItemMoveUp, &TFormMain::ActionInputItemMoveUpExecute);
    on(ActionInputItemMoveDown, &TFormMain::ActionInputItemMoveDownExecute);
    on(ActionTemplateInsert, &TFormMain::ActionTemplateInsertExecute);
    on(ActionTemplateUpdate, &TFormMain::ActionTemplateUpdateExecute);
    on(ActionTemplateDelete, &TFormMain::ActionTemplateDeleteExecute);
    on(ActionTemplateMoveUp, &TFormMain::ActionTemplateMoveUpExecute);
    on(ActionTemplateMoveDown, &TFormMain::ActionTemplateMoveDownExecute);
    on(ActionInputPreviewHtml, &TFormMain::ActionInputPreviewHtmlExecute);

    ConnectGuarded(MainMenuFile, &QMenu::aboutToShow, this, [this] { MainMenuFileClick(); });
    ConnectGuarded(CheckBoxFtpUse, &QCheckBox::toggled, this, [this] { CheckBoxFtpUseClick(); });
    ConnectGuarded(ListViewInput, &QTreeWidget::itemDoubleClicked, this, [this] { ActionInputUpdateExecute(); });
    ConnectGuarded(ListViewTemplate, &QTreeWidget::itemDoubleClicked, this,
                   [this] { ActionTemplateUpdateExecute(); });
    ConnectGuarded(PageControlMain, &QTabWidget::currentChanged, this,
                   [this](int index) { PageControlMainChange(index); });
}

void TFormMain::OnIdle()
{
    if (FConfig->IsSaveWindowState)
        FWindowBounds->Restore(QRect(FConfig->X, FConfig->Y, FConfig->Width, FConfig->Height));
    if (FConfig->IsOpenLastProject) {
        const QString path = FConfig->History.GetLastFile();
        if (!path.isEmpty()) {
            // The entry already heads the history, so it is left as it is.
            FProject = LoadProject(path);
            SetFileName(path);
        }
    }
}

std::unique_ptr<TProject> TFormMain::LoadProject(const QString &path)
{
    auto project = std::make_unique<TProject>();
    project->LoadFromFile(path);
    return project;
}

void TFormMain::SetFileName(const QString &name)
{
    // Every new or opened project comes through here: this is its unchanged state.
    FSavedState = std::make_unique<TProjectSnapshot>(*FProject);
    FFileName = name;
    setWindowTitle(name.isEmpty() ? ApplicationTitle() : ApplicationTitle() + CaptionSeparator + name);
    // Leaving the input page this way is no entry into it: its frames are rebuilt on the next one.
    // The item list is on screen before it is refilled, so refilling fits its columns as shown,
    // and every entry of a large project is measured once.
    PageControlMain->setCurrentIndex(0);
    PageControlConfig->setCurrentIndex(0);
    ShowInputItemList();
    ShowTemplateList();
    ShowFtpConfig();
}

void TFormMain::OpenProject(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        TUiService::Instance().ShowWarning(MsgFileNotFound, this);
        return;
    }
    if (!ConfirmDiscard())
        return;
    const TCursorHourGlass cursor;
    // The open project, and the frames its items own, stay until the new one has loaded.
    FProject = LoadProject(path);
    SetFileName(path);
    FConfig->History.Add(path);
}

void TFormMain::ActionFileNewExecute()
{
    if (!ConfirmDiscard())
        return;
    const TCursorHourGlass cursor;
    FProject = std::make_unique<TProject>();
    SetFileName(QString());
}

void TFormMain::ActionFileOpenExecute()
{
    if (const auto path = TUiService::Instance().OpenFile(OpenDialogProject(), this))
        OpenProject(*path);
}

void TFormMain::ActionFileSaveExecute()
{
    SaveProject();
}

void TFormMain::ActionFileSaveAsExecute()
{
    SaveProjectAs();
}

bool TFormMain::SaveProject()
{
    if (FFileName.isEmpty())
        return SaveProjectAs();
    const TCursorHourGlass cursor;
    StoreFtpConfig();
    FProject->SaveToFile(FFileName);
    FSavedState = std::make_unique<TProjectSnapshot>(*FProject);
    return true;
}

bool TFormMain::SaveProjectAs()
{
    const auto path = TUiService::Instance().SaveFile(SaveDialogProject(), this);
    if (!path)
        return false;
    {
        const TCursorHourGlass cursor;
        StoreFtpConfig();
        FProject->SaveToFile(*path);
        FSavedState = std::make_unique<TProjectSnapshot>(*FProject);
    }
    // The project did not change, so the pages stay as they are.
    FFileName = *path;
    setWindowTitle(ApplicationTitle() + CaptionSeparator + *path);
    FConfig->History.Add(*path);
    return true;
}

bool TFormMain::IsModified() const
{
    return FSavedState && !FSavedState->Matches(*FProject, FtpConfigOfPage());
}

bool TFormMain::ConfirmDiscard()
{
    if (!IsModified())
        return true;
    switch (TUiService::Instance().Confirm(MsgSaveChanges, this)) {
    case TUiService::Answer::Yes:
        return SaveProject();
    case TUiService::Answer::No:
        return true;
    default:
        return false;
    }
}

void TFormMain::ActionFileCloseExecute()
{
    close();
}

void TFormMain::MainMenuFileClick()
{
    const TCursorHourGlass cursor;
    MainMenuFileReOpen->clear();
    // Missing files are listed too; choosing one gives the open warning.
    for (const QString &path : FConfig->History.GetStrings()) {
        QAction *entry = MainMenuFileReOpen->addAction(MenuText(path));
        entry->setData(path);
        ConnectGuarded(entry, &QAction::triggered, this, [this, entry] { ActionFileReOpenExecute(entry); });
    }
}

void TFormMain::ActionFileReOpenExecute(QAction *entry)
{
    if (entry)
        OpenProject(entry->data().toString());
}

void TFormMain::ActionConfigGeneralExecute()
{
    TFormConfigGenera dialog(this);
    dialog.SetConfig(FConfig.get());
    dialog.exec();
}

void TFormMain::ActionHelpHelpExecute()
{
    TUiService::Instance().ShowHelp(0);
}

void TFormMain::ShowFtpConfig()
{
    const TFtpConfig &ftp = FProject->Ftp;
    CheckBoxFtpUse->setChecked(ftp.IsUse);
    EditFtpHost->setText(ftp.Host);
    EditFtpPort->setText(QString::number(ftp.Port));
    EditFtpUser->setText(ftp.User);
    EditFtpPassword->setText(ftp.Password);
    EditFtpDirHtml->setText(ftp.DirHtml);
    EditFtpDirImage->setText(ftp.DirImage);
    CheckBoxFtpUseClick();
}

void TFormMain::StoreFtpConfig()
{
    FProject->Ftp = FtpConfigOfPage();
}

TFtpConfig TFormMain::FtpConfigOfPage() const
{
    TFtpConfig ftp = FProject->Ftp;
    ftp.IsUse = CheckBoxFtpUse->isChecked();
    ftp.Host = EditFtpHost->text();
    ftp.User = EditFtpUser->text();
    ftp.Password = EditFtpPassword->text();
    ftp.DirHtml = EditFtpDirHtml->text();
    ftp.DirImage = EditFtpDirImage->text();
    ftp.Port = StrToIntDef(EditFtpPort->text(), DefaultFtpPort);
    return ftp;
}

void TFormMain::CheckBoxFtpUseClick()
{
    // The port and the connect button stay usable: browsing does not depend on the use flag.
    const bool use = CheckBoxFtpUse->isChecked();
    for (QLineEdit *edit : {EditFtpDirHtml, EditFtpDirImage, EditFtpHost, EditFtpPassword, EditFtpUser})
        edit->setEnabled(use);
}

void TFormMain::ActionOutputFtpConnectExecute()
{
    TFormFtpDir dialog(this);
    // The page's values as typed, also when not yet saved, are what the dialog connects with.
    StoreFtpConfig();
    dialog.SetFtpConfig(&FProject->Ftp);
    dialog.exec();
    EditFtpDirHtml->setText(FProject->Ftp.DirHtml);
    EditFtpDirImage->setText(FProject->Ftp.DirImage);
}

void TFormMain::SaveConfig()
{
    const QRect outer = FWindowBounds->Normal();
    FConfig->X = outer.x();
    FConfig->Y = outer.y();
    FConfig->Width = outer.width();
    FConfig->Height = outer.height();
    FConfig->SaveToFile();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    bool close = false;
    // A save that fails shows its error here, and the window stays.
    Guard([&] { close = ConfirmDiscard(); });
    if (!close) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFormMain::FormClose()
{
    // The bounds stored at exit are the normal ones, never the maximised or minimised ones; the
    // window system moves the window back only later, so they are those noted before.
    if (isMaximized() || isMinimized())
        showNormal();
}
