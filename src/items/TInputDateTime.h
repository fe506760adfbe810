#pragma once

#include "items/TInputBase.h"

class TFrameInputDateTime;

// A date, time, or date and time picked from calendar controls (input type 2).
class TInputDateTime : public TInputBase
{
public:
    TInputDateTime();
    TInputDateTime(const TInputDateTime &other);
    ~TInputDateTime() override;

    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    // "Kind" defaults to the item's current kind; a value outside 0 to 2 reads as 0.
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;
    bool IsEqual(const TInputBase &other) const override;
    // A picked date is always acceptable.
    void Validate() override;
    std::unique_ptr<TInputBase> Clone() const override;

    // The frame, or null without one.
    TFrameInputDateTime *GetFrame() const;

    QString GetFormat() const { return FFormat; }
    void SetFormat(const QString &format) { FFormat = format; }
    // 0 date, 1 time, 2 date and time.
    int32_t GetKind() const { return FKind; }
    // Stores 0, 1 or 2 as given and 0 for anything else, negative values included.
    void SetKind(int32_t kind);

protected:
    QFrame *NewFrame(QWidget *owner) override;

private:
    QString FFormat;
    int32_t FKind = 0;
};
