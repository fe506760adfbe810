#pragma once

#include "platform/runtime/Exception.h"

#include <QPluginLoader>
#include <QString>
#include <QStringList>

namespace ModuleLoader {

// Where the module `fileName` may be: in the program's own folder, where it is installed beside
// the program, then in `buildFolder`, where it was built. Only files that exist.
QStringList Candidates(const QString &fileName, const QString &buildFolder);

// The object of the first module among the Candidates that loads and offers `Interface`; the
// module stays loaded. Throws Exception with `failure` and what went wrong when none does.
template <typename Interface>
Interface &Load(const QString &fileName, const QString &buildFolder, const QString &failure)
{
    QStringList errors;
    for (const QString &path : Candidates(fileName, buildFolder)) {
        QPluginLoader loader(path);
        if (auto *found = qobject_cast<Interface *>(loader.instance()))
            return *found;
        errors << loader.errorString();
    }
    if (errors.isEmpty())
        errors << fileName;
    throw Exception(failure + u'\n' + errors.join(u'\n'));
}

} // namespace ModuleLoader
