#pragma once

#include <QString>

#include <cstdint>

// Special folders of the user's profile, one kind per folder of the Windows shell's table,
// in the alphabetical order of the shell's constant names.
enum TSpecialFolderKind : uint32_t {
    sfAltStartup,
    sfAppData,
    sfBitBucket,
    sfCommonAltStartup,
    sfCommonDesktopDirectory,
    sfCommonFavorites,
    sfCommonPrograms,
    sfCommonStartMenu,
    sfCommonStartup,
    sfControls,
    sfCookies,
    sfDesktop,
    sfDesktopDirectory,
    sfDrives,
    sfFavorites,
    sfFonts,
    sfHistory,
    sfInternet,
    sfInternetCache,
    sfNetHood,
    sfNetwork,
    sfPersonal,
    sfPrinters,
    sfPrintHood,
    sfPrograms,
    sfRecent,
    sfSendTo,
    sfStartMenu,
    sfStartup,
    sfTemplates,
};

class TSpecialFolder
{
public:
    TSpecialFolder() = delete;

    // The folder's path without a trailing delimiter; empty when this desktop has no such
    // folder or it cannot be determined. Throws Exception for a kind outside the table.
    static QString GetPath(TSpecialFolderKind kind);
    // The shell's folder number of the kind. Throws Exception for a kind above the table's last.
    static int32_t ToCsidl(uint32_t kind);
};
