#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemIniFile;

// One program's per-user settings and its recent projects, kept in the settings file
// ~/.config/Quillbay/<program>.INI (the XDG configuration folder).
class TConfig
{
public:
    // Recent project paths, most recent first. Paths that differ only in letter case are
    // one entry.
    class THistoryList
    {
    public:
        // Makes the path the most recent entry, in this spelling; keeps at most 10 entries.
        void Add(const QString &path);
        // Appends, in order, each string not yet present; the list may grow beyond 10.
        void AddStrings(const QStringList &list);
        // Throws Exception for an index outside 0 .. Count() - 1.
        void Delete(int32_t index);
        // Removes the entry equal to the path ignoring case; nothing when there is none.
        void Remove(const QString &path);
        void Clear();
        int32_t Count() const;
        // Throws Exception for an index outside 0 .. Count() - 1.
        QString Get(int32_t index) const;
        // The most recent entry when it names an existing file, else empty text; the entry
        // stays in the list either way.
        QString GetLastFile() const;
        // The entries themselves, for reading.
        const QStringList &GetStrings() const { return FList; }

    private:
        qsizetype indexOf(const QString &path) const;
        void checkIndex(int32_t index) const;

        QStringList FList;
        int32_t FMaxCount = 10;
    };

    TConfig() = default;
    virtual ~TConfig();

    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    // The settings file's path; empty when the user has no configuration folder, in which
    // case settings are neither read nor written.
    virtual QString GetIniFileName() const;
    // Writes every setting into the INI object; keys it does not write stay as they are.
    virtual void SaveToIni(TMemIniFile &ini) const;
    // Reads every setting from the INI object; missing or malformed values give defaults.
    virtual void LoadFromIni(const TMemIniFile &ini);

    // At start: reads the settings file. A missing, unreadable or damaged file, or no
    // configuration folder, leaves the defaults. Creates nothing; never throws.
    void LoadFromFile();
    // At exit: writes the settings into the settings file, keeping what else it holds.
    // Skipped silently when there is no configuration folder or the settings folder cannot
    // be created. Throws EFOpenError / EFCreateError when the existing file cannot be read
    // or the new one cannot be written; the old file then stays whole.
    void SaveToFile() const;

    THistoryList History;
    bool IsSaveWindowState = false;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IsOpenLastProject = false;
};

// The producer's settings (producer.INI).
class TProducerConfig : public TConfig
{
public:
    ~TProducerConfig() override;
};

// The writer's settings (writer.INI).
class TWriterConfig : public TConfig
{
public:
    ~TWriterConfig() override;
};
