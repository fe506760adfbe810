#pragma once

#include "items/TInputBase.h"

class TFrameInputImage;

// A picture file placed beside the page (input type 4), optionally shrunk to a maximum size.
class TInputImage : public TInputBase
{
public:
    TInputImage();
    TInputImage(const TInputImage &other);
    ~TInputImage() override;

    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;
    bool IsEqual(const TInputBase &other) const override;
    // The frame's check of its picture entry; throws Exception with the caption first.
    void Validate() override;
    std::unique_ptr<TInputBase> Clone() const override;
    // The frame's entered data, asked of the frame itself; null without a frame.
    std::unique_ptr<TInputData> CreateInputData() override;

    // The frame, or null without one.
    TFrameInputImage *GetFrame() const;

    int32_t GetMaxImageWidth() const { return FMaxImageWidth; }
    void SetMaxImageWidth(int32_t value) { FMaxImageWidth = value; }
    int32_t GetMaxImageHeight() const { return FMaxImageHeight; }
    void SetMaxImageHeight(int32_t value) { FMaxImageHeight = value; }
    bool GetZoomOutImage() const { return FZoomOutImage; }
    void SetZoomOutImage(bool value) { FZoomOutImage = value; }

protected:
    QFrame *NewFrame(QWidget *owner) override;

private:
    int32_t FMaxImageWidth = 100;
    int32_t FMaxImageHeight = 100;
    bool FZoomOutImage = false;
};
