#pragma once

#include <QString>

#include <cstdint>

class TMemIniFile;

// Where and how the project's pages and pictures are published by FTP.
class TFtpConfig
{
public:
    // Writes "IsUse", "Host", "User", "Password", "DirHtml", "DirImage", "Port" in that order.
    // The password is stored as it stands: end users receive their login with the project file.
    void SaveToIni(TMemIniFile &ini, const QString &section) const;
    // Replaces every field by the section's value or its default (Port 21, the rest empty/false).
    void LoadFromIni(const TMemIniFile &ini, const QString &section);

    bool operator==(const TFtpConfig &) const = default;

    bool IsUse = false;
    QString Host;
    QString User;
    QString Password;
    // Server folders as text that leads back to the server's bytes (FtpNames::ToText): as typed,
    // or as the FTP folder dialog wrote them.
    QString DirHtml;
    QString DirImage;
    int32_t Port = 21;
};
