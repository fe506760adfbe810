/*
 * Stores the FTP settings in one INI section and reads them back. LoadFromIni overwrites every
 * field, so a section written by SaveToIni reads back field for field, and a missing key gets its
 * default rather than keeping the old value.
 */
#include "project/TFtpConfig.h"

#include "platform/text/MemIniFile.h"

void TFtpConfig::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    ini.WriteBool(section, QStringLiteral("IsUse"), IsUse);
    ini.WriteString(section, QStringLiteral("Host"), Host);
    ini.WriteString(section, QStringLiteral("User"), User);
    ini.WriteString(section, QStringLiteral("Password"), Password);
    ini.WriteString(section, QStringLiteral("DirHtml"), DirHtml);
    ini.WriteString(section, QStringLiteral("DirImage"), DirImage);
    ini.WriteInteger(section, QStringLiteral("Port"), Port);
}

void TFtpConfig::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    IsUse = ini.ReadBool(section, QStringLiteral("IsUse"), false);
    Host = ini.ReadString(section, QStringLiteral("Host"), QString());
    User = ini.ReadString(section, QStringLiteral("User"), QString());
    Password = ini.ReadString(section, QStringLiteral("Password"), QString());
    DirHtml = ini.ReadString(section, QStringLiteral("DirHtml"), QString());
    DirImage = ini.ReadString(section, QStringLiteral("DirImage"), QString());
    // A missing Port gives 21, the same value a new TFtpConfig starts with.
    Port = ini.ReadInteger(section, QStringLiteral("Port"), 21);
}
