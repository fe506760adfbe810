/*
 * Builds the writer's main window and wires its four actions through guarded connections. The
 * first project is opened from a one-shot idle handler, so the window is on screen before any load
 * or chooser runs. The constructor makes the project, the settings and the frame list; the
 * destructor saves the settings and frees the project last. OpenProject is the single path that
 * loads a file, used by both the idle handler and the Open action.
 */
#include "writer/UnitFormWriterMain.h"

#include "common/Tconfig.h"
#include "common/Tcursorhourglass.h"
#include "common/UnitFormWriterConfigGenera.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/forms/ActionButton.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/ButtonIcons.h"
#include "platform/forms/IdleHandler.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "platform/forms/WindowBounds.h"
#include "preview/UnitFormMainInputPreview.h"
#include "project/TProject.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

namespace {

const QString CaptionSeparator = QStringLiteral(" - ");

} // namespace

TFormWriterMain::TFormWriterMain(QWidget *owner)
    : QMainWindow(owner)
{
    setupUi(this);
    ActionFileOpen->setIcon(ButtonIcons::Open());
    BindButtonToAction(BtnInputPrevviewShow, ActionFilePreview);
    ConnectGuarded(ActionFileOpen, &QAction::triggered, this, [this] { ActionFileOpenExecute(); });
    ConnectGuarded(ActionConfigGeneral, &QAction::triggered, this, [this] { ActionConfigGeneralExecute(); });
    ConnectGuarded(ActionFilePreview, &QAction::triggered, this, [this] { ActionFilePreviewExecute(); });
    ConnectGuarded(ActionHelpHelp, &QAction::triggered, this, [this] { ActionHelpHelpExecute(); });
    // Centres the window on the primary screen's usable area; without a primary screen it stays
    // where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FWindowBounds = new TWindowBounds(this);

    FProject = std::make_unique<TProject>();
    FConfig = std::make_unique<TWriterConfig>();
    TUiService::Instance().SetHelpFile(TUiService::ProgramHelpFile());
    InstallOneShotIdleHandler(this, [this] { OnIdle(); });
    setWindowTitle(QCoreApplication::applicationName());

    // The frame list is a child of the scroll area's contents, so Qt deletes it with the window;
    // the stretch after it keeps the frames packed at the top.
    FFrameInputItemList = new TFrameInputItemList(ScrollBoxItemsContents);
    ScrollBoxItemsLayout->addWidget(FFrameInputItemList);
    ScrollBoxItemsLayout->addStretch();

    // Read last, so that nothing above can overwrite what the user's settings say.
    FConfig->LoadFromFile();
    TFormUtils::ApplyDesignSizes(this);
}

TFormWriterMain::~TFormWriterMain()
{
    // The settings of a failed save are lost; the error is shown, it must not leave here.
    Guard([this] { SaveConfig(); });
    // The settings go before the project; SaveConfig has already run, so nothing reads them after
    // this.
    FConfig.reset();
    // The items delete their frames before the frame list goes with the window.
    FProject.reset();
}

void TFormWriterMain::OnIdle()
{
    if (FConfig->IsSaveWindowState)
        FWindowBounds->Restore(QRect(FConfig->X, FConfig->Y, FConfig->Width, FConfig->Height));
    // An empty path, whether the option is off or the latest entry is no existing file, opens the
    // chooser instead.
    const QString lastFile = FConfig->IsOpenLastProject ? FConfig->History.GetLastFile() : QString();
    if (!lastFile.isEmpty())
        OpenProject(lastFile);
    else
        ActionFileOpenExecute();
}

void TFormWriterMain::OpenProject(const QString &path)
{
    const TCursorHourGlass hourGlass;
    // Loading comes first, so the history only records a path that loaded.
    FProject->LoadFromFile(path);
    setWindowTitle(QCoreApplication::applicationName() + CaptionSeparator + QFileInfo(path).fileName());
    FConfig->History.Add(path);
    FFrameInputItemList->SetInputItemList(FProject->InputItems);

    QStringList names;
    // Every template slot is non-null here, since LoadFromIni stores only templates it has
    // created.
    for (int32_t i = 0; i < FProject->HtmlTemplates.Count(); ++i)
        names << FProject->GetHtmlTemplate(i)->Name;
    // Updates are held off while the list is refilled, so the combo box repaints once.
    ComboBoxPreviewTemplate->setUpdatesEnabled(false);
    ComboBoxPreviewTemplate->clear();
    ComboBoxPreviewTemplate->addItems(names);
    // With no templates the combo box stays empty and its current index is -1, which reaches the
    // preview as no template chosen.
    if (ComboBoxPreviewTemplate->count() > 0)
        ComboBoxPreviewTemplate->setCurrentIndex(0);
    ComboBoxPreviewTemplate->setUpdatesEnabled(true);
}

void TFormWriterMain::SaveConfig()
{
    // Whatever the window shows now, the maximised bounds of a maximised window included.
    const QRect bounds = FWindowBounds->Current();
    FConfig->X = bounds.x();
    FConfig->Y = bounds.y();
    FConfig->Width = bounds.width();
    FConfig->Height = bounds.height();
    FConfig->SaveToFile();
}

void TFormWriterMain::ActionFileOpenExecute()
{
    TFormWriterSelectProject chooser(this);
    chooser.SetConfig(FConfig.get());
    if (chooser.exec() == QDialog::Accepted)
        OpenProject(chooser.GetFileName());
}

void TFormWriterMain::ActionConfigGeneralExecute()
{
    TFormWriterConfigGenera dialog(this);
    dialog.SetConfig(FConfig.get());
    dialog.exec();
}

void TFormWriterMain::ActionFilePreviewExecute()
{
    TFormMainInputPreview::Preview(this, ComboBoxPreviewTemplate->currentIndex(), *FFrameInputItemList,
                                   *FProject);
}

void TFormWriterMain::ActionHelpHelpExecute()
{
    TUiService::Instance().ShowHelp(0);
}
