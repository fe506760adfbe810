/*
 * Builds each failure's message; the two file errors put the path and then the reason into fixed
 * wording.
 */
#include "platform/runtime/Exception.h"

// The UTF-8 copy is stored so that what() can return a pointer that stays valid as long as the
// exception does.
Exception::Exception(const QString &message)
    : FMessage(message), FUtf8(message.toUtf8())
{
}

EFOpenError::EFOpenError(const QString &path, const QString &reason)
    : Exception(QStringLiteral("ファイル \"%1\" を開けません。%2").arg(path, reason))
{
}

EFCreateError::EFCreateError(const QString &path, const QString &reason)
    : Exception(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, reason))
{
}
