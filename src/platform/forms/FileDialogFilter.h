#pragma once

#include <QString>
#include <QStringList>

// The name filters of Qt's file dialog for a filter written as the forms state it:
// "description|pattern;pattern|description|pattern...". Each pair becomes one entry
// "description (pattern pattern)"; "*.*" becomes "*", since there it means every file,
// also one without a dot; an empty pattern list shows every file too. A description without
// its pattern at the end is dropped.
// Empty text gives no entries.
QStringList QtNameFilters(const QString &filter);
