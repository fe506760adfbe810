#include "common/Tspecialfolder.h"

#include "platform/runtime/Exception.h"

#include <QDir>
#include <QStandardPaths>

#include <array>
#include <optional>

namespace {

struct FolderEntry {
    int32_t csidl;
    // Where the folder lives on this desktop; none for the shell's virtual folders and for
    // folders that have no counterpart here.
    std::optional<QStandardPaths::StandardLocation> location;
};

using L = QStandardPaths::StandardLocation;

constexpr std::array<FolderEntry, 30> Folders{{
    {0x1D, {}},                        // sfAltStartup
    {0x1A, L::GenericConfigLocation},  // sfAppData
    {0x0A, {}},                        // sfBitBucket
    {0x1E, {}},                        // sfCommonAltStartup
    {0x19, {}},                        // sfCommonDesktopDirectory
    {0x1F, {}},                        // sfCommonFavorites
    {0x17, {}},                        // sfCommonPrograms
    {0x16, {}},                        // sfCommonStartMenu
    {0x18, {}},                        // sfCommonStartup
    {0x03, {}},                        // sfControls
    {0x21, {}},                        // sfCookies
    {0x00, L::DesktopLocation},        // sfDesktop
    {0x10, L::DesktopLocation},        // sfDesktopDirectory
    {0x11, {}},                        // sfDrives
    {0x06, {}},                        // sfFavorites
    {0x14, L::FontsLocation},          // sfFonts
    {0x22, {}},                        // sfHistory
    {0x01, {}},                        // sfInternet
    {0x20, L::GenericCacheLocation},   // sfInternetCache
    {0x13, {}},                        // sfNetHood
    {0x12, {}},                        // sfNetwork
    {0x05, L::DocumentsLocation},      // sfPersonal
    {0x04, {}},                        // sfPrinters
    {0x1B, {}},                        // sfPrintHood
    {0x02, L::ApplicationsLocation},   // sfPrograms
    {0x08, {}},                        // sfRecent
    {0x09, {}},                        // sfSendTo
    {0x0B, {}},                        // sfStartMenu
    {0x07, {}},                        // sfStartup
    {0x15, {}},                        // sfTemplates
}};

// With neither XDG_CONFIG_HOME nor HOME set, Qt falls back to folders below the root;
// those are not the user's, so the folder counts as unavailable. A relative location
// is not valid either (it would depend on the current folder).
bool usableLocation(const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    return !qEnvironmentVariableIsEmpty("HOME") || !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME");
}

} // namespace

int32_t TSpecialFolder::ToCsidl(uint32_t kind)
{
    if (kind >= Folders.size())
        throw Exception(QStringLiteral("指定されたコードが見つかりません。"));
    return Folders[kind].csidl;
}

QString TSpecialFolder::GetPath(TSpecialFolderKind kind)
{
    ToCsidl(kind);
    const FolderEntry &entry = Folders[kind];
    if (!entry.location)
        return {};
    const QString path = QStandardPaths::writableLocation(*entry.location);
    if (!usableLocation(path))
        return {};
    return QDir::cleanPath(path);
}
