/*
 * Caches icons in one hash for the whole process, keyed by text, calling the maker only on a miss;
 * style pictures are keyed by their enum number after "style:".
 */
#include "platform/IconCache.h"

#include <QApplication>
#include <QHash>

namespace {

QHash<QString, QIcon> Icons;

void forgetIcons()
{
    Icons.clear();
}

} // namespace

QIcon IconCache::Get(const QString &key, const std::function<QIcon()> &make)
{
    const auto found = Icons.constFind(key);
    if (found != Icons.constEnd())
        return *found;
    // The hash is empty only before its first insert, so the routine that clears it is registered
    // once each time the cache starts to fill.
    if (Icons.isEmpty())
        qAddPostRoutine(forgetIcons);
    const QIcon icon = make();
    Icons.insert(key, icon);
    return icon;
}

QIcon IconCache::Standard(QStyle::StandardPixmap picture)
{
    return Get(QStringLiteral("style:%1").arg(int(picture)),
               [picture] { return QApplication::style()->standardIcon(picture); });
}
