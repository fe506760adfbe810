#pragma once

class QCoreApplication;

// Installs Qt's own Japanese translation (qtbase_ja from Qt's translations folder), so that the
// standard buttons and dialogs read "はい(&Y)", "キャンセル"... whatever the desktop's language,
// as the programs speak Japanese only. The programs call it once at start.
// False when the translation could not be loaded; Qt's English texts stay then.
bool InstallQtTranslation(QCoreApplication &application);
