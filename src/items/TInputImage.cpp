/*
 * Implements the picture item: it stores a maximum width and height and a zoom flag and saves,
 * loads, compares and clones them with the base properties. Checking the entry and making the
 * entered data are both handed to the item's frame. Without a frame, Validate does nothing and
 * CreateInputData returns null.
 */
#include "items/TInputImage.h"

#include "items/TInputData.h"
#include "items/UnitFrameInputImage.h"
#include "platform/text/MemIniFile.h"

TInputImage::TInputImage()
    : TInputBase(4)
{
}

TInputImage::TInputImage(const TInputImage &other)
    : TInputBase(other),
      FMaxImageWidth(other.FMaxImageWidth),
      FMaxImageHeight(other.FMaxImageHeight),
      FZoomOutImage(other.FZoomOutImage)
{
}

TInputImage::~TInputImage()
{
    DeleteFrame();
}

void TInputImage::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    ini.WriteInteger(section, QStringLiteral("MaxImageWidth"), FMaxImageWidth);
    ini.WriteInteger(section, QStringLiteral("MaxImageHeight"), FMaxImageHeight);
    ini.WriteBool(section, QStringLiteral("ZoomOutImage"), FZoomOutImage);
}

void TInputImage::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputBase::LoadFromIni(ini, section);
    // A missing size key gives 100. The width and height are read separately, so each falls back
    // on its own.
    FMaxImageWidth = ini.ReadInteger(section, QStringLiteral("MaxImageWidth"), 100);
    FMaxImageHeight = ini.ReadInteger(section, QStringLiteral("MaxImageHeight"), 100);
    FZoomOutImage = ini.ReadBool(section, QStringLiteral("ZoomOutImage"), false);
}

bool TInputImage::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &o = static_cast<const TInputImage &>(other);
    return FMaxImageWidth == o.FMaxImageWidth && FMaxImageHeight == o.FMaxImageHeight
        && FZoomOutImage == o.FZoomOutImage;
}

void TInputImage::Validate()
{
    // The frame holds the picked file and output name, so it does the checking.
    if (TFrameInputImage *frame = GetFrame())
        frame->Validate();
}

std::unique_ptr<TInputBase> TInputImage::Clone() const
{
    return std::make_unique<TInputImage>(*this);
}

std::unique_ptr<TInputData> TInputImage::CreateInputData()
{
    TFrameInputImage *frame = GetFrame();
    // The frame builds the data from what it holds; without a frame there is no entry, so the
    // result is null.
    return frame ? frame->CreateInputData() : nullptr;
}

TFrameInputImage *TInputImage::GetFrame() const
{
    return qobject_cast<TFrameInputImage *>(Frame());
}

QFrame *TInputImage::NewFrame(QWidget *owner)
{
    return new TFrameInputImage(owner, *this);
}
