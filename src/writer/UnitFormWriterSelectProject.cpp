/*
 * Every way of choosing a path ends in EditPath: the trailing button and the shortcut action both
 * browse through ActionSelectProjectExecute, and a chosen recent entry is copied in when its file
 * exists. OK reads EditPath back through fileExists, the same test a recent entry must pass.
 */
#include "writer/UnitFormWriterSelectProject.h"

#include "common/Tconfig.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/ButtonIcons.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

#include <QFileInfo>

namespace {

const QString MsgSelectProject = QStringLiteral("プロジェクトファイルを選択してください。");
const QString ProjectFilter = QStringLiteral("テンプレートファイル(*.QB)|*.QB|すべてのファイル|*.*");
const QString ProjectDefaultExt = QStringLiteral(".QB");

bool fileExists(const QString &path)
{
    // A folder or a missing path fails, and an empty path is turned down before any file lookup.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

TFormWriterSelectProject::TFormWriterSelectProject(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    EditPath->clear();

    FEditPathButton = EditPath->addAction(ButtonIcons::Open(),
                                          QLineEdit::TrailingPosition);
    // The shortcut works anywhere in the dialog, though no control shows the action.
    addAction(ActionSelectProject);

    ConnectGuarded(FEditPathButton, &QAction::triggered, this, [this] { ActionSelectProjectExecute(); });
    ConnectGuarded(ActionSelectProject, &QAction::triggered, this, [this] { ActionSelectProjectExecute(); });
    // A click on the entry already selected counts as well as a change of selection, so the
    // two may both run for one click; choosing an entry twice does what choosing it once does.
    ConnectGuarded(ListBoxProject, &QListWidget::itemClicked, this, [this] { ListBoxProjectClick(); });
    ConnectGuarded(ListBoxProject, &QListWidget::currentRowChanged, this, [this] { ListBoxProjectClick(); });
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormWriterSelectProject::~TFormWriterSelectProject() = default;

void TFormWriterSelectProject::SetConfig(TConfig *config)
{
    FConfig = config;
    // Cleared first, so a second call replaces the list rather than adding to it.
    ListBoxProject->clear();
    ListBoxProject->addItems(FConfig->History.GetStrings());
}

QString TFormWriterSelectProject::GetFileName() const
{
    return EditPath->text();
}

void TFormWriterSelectProject::ActionSelectProjectExecute()
{
    const auto path = TUiService::Instance().OpenFile({ProjectFilter, ProjectDefaultExt, false}, this);
    if (path)
        EditPath->setText(*path);
}

void TFormWriterSelectProject::ListBoxProjectClick()
{
    const QListWidgetItem *item = ListBoxProject->currentItem();
    // Does nothing when there is no current item or Qt reports it as not selected.
    if (!item || !item->isSelected())
        return;
    const QString entry = item->text();
    if (fileExists(entry))
        EditPath->setText(entry);
    else if (FConfig)
        FConfig->History.Remove(entry);
}

void TFormWriterSelectProject::BtnOkClick()
{
    // Checked again at OK, since a browsed path has passed no existence test yet.
    if (fileExists(EditPath->text())) {
        accept();
        return;
    }
    TUiService::Instance().ShowWarning(MsgSelectProject, this);
}
