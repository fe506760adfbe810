#include "preview/UnitFormHtmlPreview.h"

#include "common/Tcursorhourglass.h"
#include "common/Tfileutility.h"
#include "common/Ttempfile.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/UnitFormImagePreview.h"
#include "platform/forms/ActionButton.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "preview/BrowserModule.h"
#include "preview/BrowserSandbox.h"
#include "project/TFtpConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>
#include <QTreeWidgetItem>

#include <memory>

namespace {

constexpr int HelpContextHtmlPreview = 18;

const QString SaveHtmlFilter = QStringLiteral("HTMLファイル(*.html)|*.html;*.htm|すべてのファイル(*.*)|*.*");
const QString SaveHtmlDefaultExt = QStringLiteral(".html");
const QString SavePictureFilterMiddle = QStringLiteral("ファイル(*");
// Shown in the browse tab in place of the page where the browser engine cannot start.
const QString MsgBrowseAsRoot = QStringLiteral(
    "ページを表示できません。管理者(root)として実行しているため、ブラウザーの安全機構(サンドボックス)が使えません。"
    "一般ユーザーで起動すれば表示できます。ソースの表示、保存、FTPアップロードはこれまでどおり使えます。");
const QString MsgBrowseNoSandbox = QStringLiteral(
    "ページを表示できません。このシステムではブラウザーの安全機構(サンドボックス)が使えません。"
    "ソースの表示、保存、FTPアップロードはこれまでどおり使えます。");

// Each picture row keeps the full path of its file, since missing files get no row and the
// row numbers then no longer match the list of paths.
constexpr int PathRole = Qt::UserRole;

constexpr int ColumnFileName = 0;
constexpr int ColumnSize = 1;

// The name's extension with its dot, in the case it is written; empty when the name has no dot.
QString ExtensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Copies the bytes of `source` to `target`, replacing it. The target is written whole or not
// at all, so a failure leaves a file that was there before unchanged.
void CopyFileReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(source, in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EFCreateError(target, out.errorString());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 count = in.read(buffer.data(), buffer.size());
        if (count < 0)
            throw EFOpenError(source, in.errorString());
        if (count == 0)
            break;
        if (out.write(buffer.constData(), count) != count)
            throw EFCreateError(target, out.errorString());
    }
    if (!out.commit())
        throw EFCreateError(target, out.errorString());
}

} // namespace

TFormHtmlPreview::TFormHtmlPreview(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    TFormUtils::UseListHeader(ListViewImage);

    BindButtonToAction(BtnHtmlSave, ActionHtmlSaveToFile);
    BindButtonToAction(BtnHtmlFtpUpload, ActionHtmlUploadFtp);
    BindButtonToAction(BtnBrowseSave, ActionHtmlSaveToFile);
    BindButtonToAction(BtnBrowseFtpUpload, ActionHtmlUploadFtp);
    BindButtonToAction(BtnImagePreview, ActionImagePreview);
    BindButtonToAction(BtnImageSave, ActionImageSave);
    BindButtonToAction(BtnImageFtpUpload, ActionImageFtpUpload);

    QHeaderView *header = ListViewImage->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    // The chosen row stays marked while the focus is on a button of the panel.
    QPalette palette = ListViewImage->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListViewImage->setPalette(palette);

    ConnectGuarded(ActionHtmlSaveToFile, &QAction::triggered, this, [this] { ActionHtmlSaveToFileExecute(); });
    ConnectGuarded(ActionHtmlUploadFtp, &QAction::triggered, this, [this] { ActionHtmlUploadFtpExecute(); });
    ConnectGuarded(ActionImagePreview, &QAction::triggered, this, [this] { ActionImagePreviewExecute(); });
    ConnectGuarded(ActionImageSave, &QAction::triggered, this, [this] { ActionImageSaveExecute(); });
    ConnectGuarded(ActionImageFtpUpload, &QAction::triggered, this, [this] { ActionImageFtpUploadExecute(); });
    connect(ListViewImage, &QTreeWidget::itemDoubleClicked, ActionImagePreview, &QAction::trigger);
    for (QPushButton *help : {BtnHtmlHelp, BtnBrowseHelp})
        ConnectGuarded(help, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContextHtmlPreview); });
    ConnectGuarded(PageControlMain, &QTabWidget::currentChanged, this, [this](int index) { PageControlMainChange(index); });

    PageControlMain->setCurrentIndex(0);
    TFormUtils::ApplyDesignSizes(this);
}

TFormHtmlPreview::~TFormHtmlPreview() = default;

void TFormHtmlPreview::SetHtml(const QString &html, uint16_t codePage)
{
    FCodePage = codePage;
    FHtml = html;
    RichEditHtml->SetText(html);
    if (WebBrowser1)
        BrowserModule::Factory().SetHtml(WebBrowser1, FHtml);
}

void TFormHtmlPreview::SetImageFiles(const QStringList &paths)
{
    FImageFiles = paths;
    ListViewImage->setUpdatesEnabled(false);
    ListViewImage->clear();
    for (const QString &path : FImageFiles) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        auto *row = new QTreeWidgetItem(ListViewImage);
        row->setText(ColumnFileName, file.fileName());
        row->setData(ColumnFileName, PathRole, path);
        row->setText(ColumnSize, QString::number(TFileUtility::GetFileSize(path)));
        row->setTextAlignment(ColumnSize, Qt::AlignRight | Qt::AlignVCenter);
    }
    ListViewImage->setUpdatesEnabled(true);
    TFormUtils::AutoSizeListViewColumns(ListViewImage);
}

void TFormHtmlPreview::SetFtpConfig(TFtpConfig *config)
{
    FFtpConfig = config;
}

void TFormHtmlPreview::PageControlMainChange(int index)
{
    // The browser engine is loaded and started only for someone who looks at the rendered page.
    if (WebBrowser1 || LabelBrowseNotice || PageControlMain->widget(index) != TabSheetBrowse)
        return;
    // Where the engine cannot start it would end the program and take the entries with it:
    // the tab says why instead, and everything else of the window goes on working.
    const TBrowserSandbox sandbox = BrowserSandbox::Current();
    if (!BrowserSandbox::EngineCanStart(sandbox)) {
        LabelBrowseNotice = new QLabel(sandbox == TBrowserSandbox::RunningAsRoot ? MsgBrowseAsRoot : MsgBrowseNoSandbox,
                                       TabSheetBrowse);
        LabelBrowseNotice->setObjectName(QStringLiteral("LabelBrowseNotice"));
        LabelBrowseNotice->setTextFormat(Qt::PlainText);
        LabelBrowseNotice->setWordWrap(true);
        LabelBrowseNotice->setAlignment(Qt::AlignCenter);
        LabelBrowseNotice->setMargin(16);
        // The reason can be copied, to look it up or pass it on.
        LabelBrowseNotice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        LayoutBrowse->insertWidget(0, LabelBrowseNotice, 1);
        return;
    }
    TBrowserFactory &browser = BrowserModule::Factory();
    WebBrowser1 = browser.CreateBrowser(TabSheetBrowse);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    LayoutBrowse->insertWidget(0, WebBrowser1, 1);
    browser.SetHtml(WebBrowser1, FHtml);
}

void TFormHtmlPreview::ActionHtmlSaveToFileExecute()
{
    TFileDialogOptions options;
    options.Filter = SaveHtmlFilter;
    options.DefaultExt = SaveHtmlDefaultExt;
    options.OverwritePrompt = true;
    const std::optional<QString> path = TUiService::Instance().SaveFile(options, this);
    if (!path)
        return;
    const TCursorHourGlass busy;
    TFileUtility::SaveStringToFile(*path, FHtml, FCodePage, CodePage::Unmappable::CharacterReference);
}

void TFormHtmlPreview::ActionHtmlUploadFtpExecute()
{
    // The temporary name is what the server gets when the user enters no name of their own.
    const TTempFile page;
    TFileUtility::SaveStringToFile(page.GetFileName(), FHtml, FCodePage, CodePage::Unmappable::CharacterReference);
    const auto dialog = std::make_unique<TFormFtpDir>(this);
    dialog->SetFtpConfig(FFtpConfig);
    dialog->AddUploadFile(FFtpConfig->DirHtml, page.GetFileName(), QString());
    dialog->SetDirButtonVisible(false);
    dialog->exec();
}

void TFormHtmlPreview::ActionImagePreviewExecute()
{
    const QString path = SelectedImageFile();
    if (path.isEmpty())
        return;
    // Owned by this window, which destroys it when it is destroyed itself.
    auto *preview = new TFormImagePreview(this);
    preview->LoadFromFile(path);
    preview->exec();
}

void TFormHtmlPreview::ActionImageSaveExecute()
{
    const QString path = SelectedImageFile();
    if (path.isEmpty())
        return;
    const QString ext = ExtensionOf(path);
    TFileDialogOptions options;
    options.DefaultExt = ext;
    options.Filter = ext + SavePictureFilterMiddle + ext + QStringLiteral(")|*") + ext;
    options.OverwritePrompt = true;
    const std::optional<QString> target = TUiService::Instance().SaveFile(options, this);
    if (!target)
        return;
    const TCursorHourGlass busy;
    CopyFileReplacing(path, *target);
}

void TFormHtmlPreview::ActionImageFtpUploadExecute()
{
    const auto dialog = std::make_unique<TFormFtpDir>(this);
    dialog->SetFtpConfig(FFtpConfig);
    for (const QString &path : FImageFiles)
        dialog->AddUploadFile(FFtpConfig->DirImage, path, QFileInfo(path).fileName());
    dialog->SetDirButtonVisible(false);
    dialog->exec();
}

QString TFormHtmlPreview::SelectedImageFile() const
{
    const int row = TFormUtils::SelectedRow(ListViewImage);
    if (row < 0)
        return QString();
    return ListViewImage->topLevelItem(row)->data(ColumnFileName, PathRole).toString();
}

void TFormHtmlPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        Guard([] { TUiService::Instance().ShowHelp(HelpContextHtmlPreview); });
        return;
    }
    QDialog::keyPressEvent(event);
}
