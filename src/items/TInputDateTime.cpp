/*
 * Implements the date item: it stores a format string and a Kind from 0 to 2 and saves, loads,
 * compares and clones them alongside the base properties. SetKind is the only place a kind is
 * stored apart from copying, and it maps any value outside the range to 0.
 */
#include "items/TInputDateTime.h"

#include "items/UnitFrameInputDateTime.h"
#include "platform/text/MemIniFile.h"

TInputDateTime::TInputDateTime()
    : TInputBase(2)
{
}

TInputDateTime::TInputDateTime(const TInputDateTime &other)
    : TInputBase(other), FFormat(other.FFormat), FKind(other.FKind)
{
}

TInputDateTime::~TInputDateTime()
{
    DeleteFrame();
}

void TInputDateTime::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    ini.WriteString(section, QStringLiteral("Format"), FFormat);
    ini.WriteInteger(section, QStringLiteral("Kind"), FKind);
}

void TInputDateTime::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputBase::LoadFromIni(ini, section);
    FFormat = ini.ReadString(section, QStringLiteral("Format"), QString());
    // A missing "Kind" key keeps the current kind; SetKind then limits whatever was read.
    SetKind(ini.ReadInteger(section, QStringLiteral("Kind"), FKind));
}

bool TInputDateTime::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &o = static_cast<const TInputDateTime &>(other);
    return FFormat == o.FFormat && FKind == o.FKind;
}

void TInputDateTime::Validate()
{
}

std::unique_ptr<TInputBase> TInputDateTime::Clone() const
{
    return std::make_unique<TInputDateTime>(*this);
}

TFrameInputDateTime *TInputDateTime::GetFrame() const
{
    return qobject_cast<TFrameInputDateTime *>(Frame());
}

void TInputDateTime::SetKind(int32_t kind)
{
    // The unsigned cast turns negative values into large ones, so one comparison rejects both
    // ends. For example 2 stays 2, while 3 and -1 both become 0.
    FKind = static_cast<uint32_t>(kind) <= 2 ? kind : 0;
}

QFrame *TInputDateTime::NewFrame(QWidget *owner)
{
    return new TFrameInputDateTime(owner, *this);
}
