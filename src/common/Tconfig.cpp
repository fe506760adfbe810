/*
 * Keeps one program's settings and its recent-project list in an INI file. THistoryList holds
 * paths that are unique when letter case is ignored, with the newest first. SaveToIni and
 * LoadFromIni map the fields to the HISTORY, WINDOW and OPENPROJECT sections. LoadFromFile and
 * SaveToFile wrap these around the file named by GetIniFileName. SaveToFile opens the existing
 * file first, so keys that this class does not write survive the rewrite.
 */
#include "common/Tconfig.h"

#include "common/TIniIndexScan.h"
#include "common/Tspecialfolder.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

const QString SectionHistory = QStringLiteral("HISTORY");
const QString SectionWindow = QStringLiteral("WINDOW");
const QString SectionOpenProject = QStringLiteral("OPENPROJECT");

} // namespace

void TConfig::THistoryList::Add(const QString &path)
{
    // Removing first means a path already in the list moves to the front in the new spelling
    // instead of appearing twice.
    Remove(path);
    FList.prepend(path);
    // With 10 entries, adding an eleventh path drops the oldest one from the end.
    while (FList.size() > FMaxCount)
        FList.removeLast();
}

void TConfig::THistoryList::AddStrings(const QStringList &list)
{
    // Each string is checked against the list as it grows, so duplicates within the input are
    // dropped too. Nothing is trimmed here.
    for (const QString &path : list) {
        if (indexOf(path) < 0)
            FList.append(path);
    }
}

void TConfig::THistoryList::Delete(int32_t index)
{
    checkIndex(index);
    FList.removeAt(index);
}

void TConfig::THistoryList::Remove(const QString &path)
{
    // Only the first match is removed. Add and AddStrings never allow a second one.
    const qsizetype index = indexOf(path);
    if (index >= 0)
        FList.removeAt(index);
}

void TConfig::THistoryList::Clear()
{
    FList.clear();
}

int32_t TConfig::THistoryList::Count() const
{
    return int32_t(FList.size());
}

QString TConfig::THistoryList::Get(int32_t index) const
{
    checkIndex(index);
    return FList.at(index);
}

QString TConfig::THistoryList::GetLastFile() const
{
    if (FList.isEmpty() || !QFileInfo(FList.first()).isFile())
        return {};
    return FList.first();
}

qsizetype TConfig::THistoryList::indexOf(const QString &path) const
{
    // A linear search; letter case is ignored, as the list's uniqueness rule requires.
    for (qsizetype i = 0; i < FList.size(); ++i) {
        if (FList[i].compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TConfig::THistoryList::checkIndex(int32_t index) const
{
    if (index < 0 || index >= FList.size())
        throw Exception(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index));
}

TConfig::~TConfig() = default;

QString TConfig::GetIniFileName() const
{
    const QString folder = TSpecialFolder::GetPath(sfAppData);
    // The executable's file name without its last extension: "writer.bin" becomes "writer", giving
    // "<folder>/Quillbay/writer.INI".
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return QDir(folder).filePath(QStringLiteral("Quillbay/") + name + QStringLiteral(".INI"));
}

void TConfig::SaveToIni(TMemIniFile &ini) const
{
    // A path with a line break (a file name may hold one) cannot stand in the file; it is left
    // out rather than keeping the whole settings file from being written.
    QStringList paths = History.GetStrings();
    paths.removeIf([](const QString &path) { return !TMemIniFile::CanHold(path); });
    // Count is the number of paths kept after filtering, so the keys 0 .. Count - 1 stay
    // contiguous.
    ini.WriteString(SectionHistory, QStringLiteral("Count"), QString::number(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        ini.WriteString(SectionHistory, QString::number(i), paths[i]);

    ini.WriteBool(SectionWindow, QStringLiteral("IsSaveWindowState"), IsSaveWindowState);
    // When saving is off, the position keys already in the file are left as they were.
    if (IsSaveWindowState) {
        ini.WriteInteger(SectionWindow, QStringLiteral("X"), X);
        ini.WriteInteger(SectionWindow, QStringLiteral("Y"), Y);
        ini.WriteInteger(SectionWindow, QStringLiteral("Width"), Width);
        ini.WriteInteger(SectionWindow, QStringLiteral("Height"), Height);
    }

    ini.WriteBool(SectionOpenProject, QStringLiteral("IsOpenLastProject"), IsOpenLastProject);
}

void TConfig::LoadFromIni(const TMemIniFile &ini)
{
    History.Clear();
    const int32_t count = ini.ReadInteger(SectionHistory, QStringLiteral("Count"), 0);
    QStringList stored;
    // The empty prefix matches bare-number keys. Only keys actually present below Count are
    // visited, so a damaged Count of 2000000000 costs no more than the real keys.
    for (const int32_t index : TIniIndexScan::KeyIndexes(ini, SectionHistory, {QString()}, count)) {
        const QString path = ini.ReadString(SectionHistory, QString::number(index), QString());
        if (!path.isEmpty())
            stored.append(path);
    }
    // AddStrings keeps the file's order and drops paths that repeat when case is ignored.
    History.AddStrings(stored);

    IsSaveWindowState = ini.ReadBool(SectionWindow, QStringLiteral("IsSaveWindowState"), false);
    // When the flag is false, X, Y, Width and Height keep their current values.
    if (IsSaveWindowState) {
        X = ini.ReadInteger(SectionWindow, QStringLiteral("X"), 0);
        Y = ini.ReadInteger(SectionWindow, QStringLiteral("Y"), 0);
        Width = ini.ReadInteger(SectionWindow, QStringLiteral("Width"), 0);
        Height = ini.ReadInteger(SectionWindow, QStringLiteral("Height"), 0);
    }

    IsOpenLastProject = ini.ReadBool(SectionOpenProject, QStringLiteral("IsOpenLastProject"), false);
}

void TConfig::LoadFromFile()
{
    const QString fileName = GetIniFileName();
    if (fileName.isEmpty())
        return;
    try {
        const TMemIniFile ini(fileName);
        LoadFromIni(ini);
    } catch (const Exception &) {
        // A settings file that cannot be read is no reason to refuse to start: defaults.
    }
}

void TConfig::SaveToFile() const
{
    const QString fileName = GetIniFileName();
    // Creates the Quillbay folder if needed; if that fails, saving is skipped without an error.
    if (fileName.isEmpty() || !QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return;
    // Loading the existing file first is what preserves keys that SaveToIni does not touch.
    TMemIniFile ini(fileName);
    SaveToIni(ini);
    ini.UpdateFile();
}

TProducerConfig::~TProducerConfig() = default;

TWriterConfig::~TWriterConfig() = default;
