#include "items/UnitFrameInputImage.h"

#include "items/TInputData.h"
#include "platform/Exception.h"

#include <QFileInfo>

TFrameInputImage::TFrameInputImage(QWidget *owner, const TInputImage &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputImage *>(item.Clone().release()))
{
    setupUi(this);
    GroupBox->setTitle(FInputItem->GetCaption());
    EditPath->clear();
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
    return nullptr;
}

void TFrameInputImage::Validate()
{
    const QString caption = GroupBox->title();
    const QString path = EditPath->text();
    if (path.isEmpty())
        throw Exception(caption + QStringLiteral("の画像ファイルの場所が指定されていません。"));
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
