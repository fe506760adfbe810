/*
 * Turns each kind of entered value into an output. Each data object holds a clone of its item made
 * at construction, and the clone decides the output when CreateOutputData is called. The text
 * kinds substitute the blank value, escape HTML and, for memos, convert line breaks. The date kind
 * builds a date and time from serial values according to Kind and formats it. The pull-down kind
 * looks up the chosen Value. The picture kind writes a file into a temporary folder and returns
 * its bytes as Base64.
 */
#include "items/TInputData.h"

#include "common/Tbase64.h"
#include "common/Ttempdir.h"
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "platform/text/DateTime.h"
#include "platform/runtime/Exception.h"
#include "platform/pictures/Picture.h"
#include "items/TImageFileMaker.h"
#include "items/TInputImageMaker.h"

#include <QFile>

namespace {

// Returns a clone typed as T so each data kind can keep its own item type; a null item gives null.
template <class T>
std::unique_ptr<T> cloneOf(const T *item)
{
    if (!item)
        return nullptr;
    // Clone returns the base type. The cast back to T relies on each kind's Clone building an
    // object of its own type.
    return std::unique_ptr<T>(static_cast<T *>(item->Clone().release()));
}

std::unique_ptr<TOutputData> textOutput(const QString &text)
{
    // Text outputs carry only the text; the file name and file data stay empty.
    return std::make_unique<TOutputData>(text, QString(), QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------

TInputDataEdit::TInputDataEdit(const TInputEdit *item, const QString &text)
    : FItem(cloneOf(item)), FText(text)
{
}

TInputDataEdit::~TInputDataEdit() = default;

std::unique_ptr<TOutputData> TInputDataEdit::CreateOutputData()
{
    if (!FItem)
        return textOutput(FText);
    // An empty entry gives the blank value as stored, without HTML escaping.
    if (FText.isEmpty())
        return textOutput(FItem->GetBlankValue());
    // Escaping is skipped only when the item allows HTML tags.
    return textOutput(FItem->GetAllowHtmlTag() ? FText : TInputBase::EscapeHtml(FText));
}

// ---------------------------------------------------------------------------------------------

TInputDataMemo::TInputDataMemo(const TInputMemo *item, const QString &text)
    : FItem(cloneOf(item)), FText(text)
{
}

TInputDataMemo::~TInputDataMemo() = default;

std::unique_ptr<TOutputData> TInputDataMemo::CreateOutputData()
{
    if (!FItem)
        return textOutput(FText);
    if (FText.isEmpty())
        return textOutput(FItem->GetBlankValue());
    QString text = FItem->GetAllowHtmlTag() ? FText : TInputBase::EscapeHtml(FText);
    // Break conversion runs after escaping; done the other way round, the inserted "<br />" tags
    // would be escaped too.
    if (FItem->GetConvertBr())
        text = TInputBase::ConvertLineBreakToBr(text);
    return textOutput(text);
}

// ---------------------------------------------------------------------------------------------

TInputDataDateTime::TInputDataDateTime(const TInputDateTime *item, double value1, double value2)
    : FItem(cloneOf(item)), FValue1(value1), FValue2(value2)
{
}

TInputDataDateTime::~TInputDataDateTime() = default;

std::unique_ptr<TOutputData> TInputDataDateTime::CreateOutputData()
{
    if (!FItem)
        return textOutput(QString());
    QDate date;
    // Starts at midnight, so Kind 0 outputs the date of value1 at 00:00.
    QTime time(0, 0);
    switch (FItem->GetKind()) {
    case 1:
        // Kind 1 takes today's date at the moment of output, not the moment of entry.
        date = QDate::currentDate();
        time = SerialDate::ToTime(FValue1);
        break;
    case 2:
        date = SerialDate::ToDate(FValue1);
        time = SerialDate::ToTime(FValue2);
        break;
    default:
        date = SerialDate::ToDate(FValue1);
        break;
    }
    // The chosen date and time are joined back into one serial value before the item's Format is
    // applied.
    return textOutput(FormatDateTime(FItem->GetFormat(), SerialDate::FromDate(date, time)));
}

// ---------------------------------------------------------------------------------------------

TInputDataComboBox::TInputDataComboBox(const TInputComboBox *item, int32_t index)
    : FItem(cloneOf(item)), FIndex(index)
{
}

TInputDataComboBox::~TInputDataComboBox() = default;

std::unique_ptr<TOutputData> TInputDataComboBox::CreateOutputData()
{
    // Rejects indexes outside the choices, for example -1 for no selection, before GetItem is
    // called.
    if (!FItem || FIndex < 0 || FIndex >= FItem->FItems->Count())
        return textOutput(QString());
    return textOutput(FItem->GetItem(FIndex)->Value);
}

// ---------------------------------------------------------------------------------------------

TInputDataImage::TInputDataImage(const TInputImage *item, const QString &sourcePath,
                                 const QString &fileName)
    : FItem(cloneOf(item)), FSourcePath(sourcePath), FFileName(fileName)
{
}

TInputDataImage::~TInputDataImage() = default;

std::unique_ptr<TOutputData> TInputDataImage::CreateOutputData()
{
    if (!FItem)
        return textOutput(QString());

    // The name is joined to the folder as it stands; a folder part or "." / ".." would put the
    // picture outside the folder that is deleted afterwards, so such names are refused. The
    // frame's check refuses them first; this guards every other caller.
    if (FFileName.isEmpty())
        throw Exception(FItem->GetCaption() + QStringLiteral("の画像ファイル名が入力されていません。"));
    if (!TImageFileMaker::IsPlainFileName(FFileName))
        throw Exception(FItem->GetCaption()
                        + QStringLiteral("の画像ファイル名にフォルダーは指定できません。"));

    // The folder lives until return, so the file is read back below before the folder is deleted.
    const TTempDir folder;
    const QString target = folder.GetPath() + FFileName;
    // Only the zoom branch decodes the picture; the other branch keeps the source's bytes.
    if (FItem->GetZoomOutImage()) {
        const int32_t maxHeight = FItem->GetMaxImageHeight();
        const int32_t maxWidth = FItem->GetMaxImageWidth();
        const QImage bitmap = TInputImageMaker::ZoomOutOnWhite(
            TPicture::LoadFromFile(FSourcePath, TInputImageMaker::Sampler(maxHeight, maxWidth)), maxHeight, maxWidth);
        // Re-encoded even when it already fits: the output's format is the one its name says.
        TImageFileMaker::SaveGraphicToFile(target, bitmap);
    } else {
        // A failed copy leaves no target (Qt copies through a temporary file), so it shows as
        // the open error below.
        QFile::copy(FSourcePath, target);
    }

    QFile file(target);
    // Both branches are checked here, because a failed copy leaves no file to open.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(target, file.errorString());
    // Base64 uses only ASCII characters, so a Latin-1 conversion is enough.
    const QString data = QString::fromLatin1(TBase64::EncodeStream(file));
    // The output name serves as both the text and the file name.
    return std::make_unique<TOutputData>(FFileName, FFileName, data);
}
