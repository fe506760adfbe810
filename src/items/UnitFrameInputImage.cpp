/*
 * Collects a picture file's path and an output file name for a picture item, working on a clone of
 * the item. The browse action fills in the path and, if the name is empty, the name too. The
 * preview action opens the file in a preview window. Validate throws on the first bad entry, and
 * CreateInputData pairs the clone with both texts.
 */
#include "items/UnitFrameInputImage.h"

#include "items/FrameConfigDialog.h"
#include "items/FrameIcons.h"
#include "items/TInputData.h"
#include "items/UnitFormImagePreview.h"
#include "items/UnitFormInputItemImage.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/UiService.h"

#include <QAction>
#include <QFileInfo>

namespace {

// Every picture format the loader knows by its extension.
const QString OpenPictureFilter = QStringLiteral(
    "すべての画像ファイル(*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)"
    "|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"
    "|GIFファイル(*.gif)|*.gif|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg;*.jpeg)|*.jpg;*.jpeg"
    "|ビットマップファイル(*.bmp)|*.bmp|アイコンファイル(*.ico)|*.ico"
    "|拡張メタファイル(*.emf)|*.emf|メタファイル(*.wmf)|*.wmf");

} // namespace

TFrameInputImage::TFrameInputImage(QWidget *owner, const TInputImage &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputImage *>(item.Clone().release()))
{
    setupUi(this);
    EditPathLeftButton = EditPath->addAction(FrameIcons::Preview(), QLineEdit::LeadingPosition);
    EditPathLeftButton->setObjectName(QStringLiteral("EditPathLeftButton"));
    EditPathRightButton = EditPath->addAction(FrameIcons::Browse(), QLineEdit::TrailingPosition);
    EditPathRightButton->setObjectName(QStringLiteral("EditPathRightButton"));
    ConnectGuarded(EditPathLeftButton, &QAction::triggered, this, [this] { EditPathLeftButtonClick(); });
    ConnectGuarded(EditPathRightButton, &QAction::triggered, this, [this] { EditPathRightButtonClick(); });
    BtnConfig->setIcon(FrameIcons::Gear());
    ConnectGuarded(BtnConfig, &QToolButton::clicked, this, [this] { BtnConfigClick(); });
    GroupBox->setTitle(FInputItem->GetCaption());
    EditPath->clear();
    // Both edits start empty, so Validate refuses the frame until a path and a name have been
    // given.
    EditFilename->clear();
    UpdateControls();
}

TFrameInputImage::~TFrameInputImage() = default;

void TFrameInputImage::UpdateControls()
{
}

void TFrameInputImage::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputImage *>(item.Clone().release()));
}

TInputBase *TFrameInputImage::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputImage::CreateInputData()
{
    return std::make_unique<TInputDataImage>(FInputItem.get(), EditPath->text(), EditFilename->text());
}

void TFrameInputImage::Validate()
{
    // Each message is the box title followed directly by its reason, with no separator between
    // them.
    const QString caption = GroupBox->title();
    const QString path = EditPath->text();
    if (path.isEmpty())
        throw Exception(caption + QStringLiteral("の画像ファイルの場所が指定されていません。"));
    // QFileInfo::isFile is false both for a path that does not exist and for a folder, so the two
    // cases get the same message.
    if (!QFileInfo(path).isFile())
        throw Exception(caption + QStringLiteral("の画像ファイルが存在しません。"));
    const QString fileName = EditFilename->text();
    if (fileName.isEmpty())
        throw Exception(caption + QStringLiteral("の画像ファイル名が入力されていません。"));
    // The picture is written into the generation's folder under this name and uploaded
    // under it; a folder part would place it elsewhere.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName == u"." || fileName == u"..")
        throw Exception(caption + QStringLiteral("の画像ファイル名にフォルダーは指定できません。"));
}

void TFrameInputImage::BtnConfigClick()
{
    RunFrameConfigDialog<TFormInputItemImage>(this, *this);
}

void TFrameInputImage::EditPathRightButtonClick()
{
    TFileDialogOptions options;
    options.Filter = OpenPictureFilter;
    const std::optional<QString> path = TUiService::Instance().OpenFile(options, this);
    if (!path)
        return;
    // The chosen path replaces whatever was there, even when the name edit still holds a name
    // taken from an earlier file.
    EditPath->setText(*path);
    // A name the user gave stays.
    if (EditFilename->text().isEmpty())
        EditFilename->setText(QFileInfo(*path).fileName());
}

void TFrameInputImage::EditPathLeftButtonClick()
{
    const QString path = EditPath->text();
    if (!QFileInfo(path).isFile())
        return;
    QString failure;
    {
        // This is a stack object: exec runs it modally, and leaving the block destroys it whether
        // or not the file loaded.
        TFormImagePreview preview(this);
        try {
            // Only Exception is caught; any other exception thrown while loading leaves this
            // method, and the preview window is destroyed on the way out.
            preview.LoadFromFile(path);
        } catch (const Exception &e) {
            failure = e.Message();
        }
        if (failure.isEmpty())
            preview.exec();
    }
    // The window is gone before the warning shows.
    if (!failure.isEmpty())
        TUiService::Instance().MessageDlg(failure, TUiService::MsgType::Warning, TUiService::Buttons::Ok, this);
}
