#pragma once

#include "platform/text/CodePage.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

class QFile;

// A section or key name looked up ignoring case, without making an upper-cased copy. It views
// the text of a stored name, which is never changed once stored.
struct IniName
{
    QStringView text;
    friend bool operator==(IniName a, IniName b) noexcept;
    friend size_t qHash(IniName name, size_t seed) noexcept;
};

// An INI file held in memory: read whole when opened, changed in memory, written back in one go.
//
// Section and key names match ignoring case; where a name repeats, the last one is read and
// written. Lines are trimmed; empty lines, ";" comments and lines before the first section are
// skipped and not written back. Every other line of a section, keys and lines without "=",
// keeps its place when the file is rewritten. Written with CR LF and an empty line after each
// section, in the encoding the file was read in (a new file: the system ANSI code page, no BOM).
class TMemIniFile
{
public:
    // An empty INI file not tied to a path; UpdateFile on it throws.
    TMemIniFile();
    // Reads the file when it exists; a missing file gives an empty INI file.
    // Throws EFOpenError when the file exists but cannot be read.
    explicit TMemIniFile(const QString &fileName);
    // Moved only into a new file: the sections' lines must leave with the room they are kept in.
    TMemIniFile(TMemIniFile &&) = default;
    TMemIniFile &operator=(TMemIniFile &&) = delete;

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The value as the system's integer parsing reads it; `defaultValue` when missing or not a number.
    int32_t ReadInteger(const QString &section, const QString &key, int32_t defaultValue) const;
    // True for any integer but 0; `defaultValue` when missing or not a number.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // The section names in file order, a repeated name as often as it stands.
    QStringList ReadSections() const;
    // The keys of the section that reads find (the last of a repeated name), in order;
    // empty when there is no such section.
    QStringList ReadSection(const QString &section) const;
    // As ReadSections and ReadSection, each name handed to `visit` as a view that lasts until the
    // file is next changed: for callers that look through many names without keeping them.
    template <typename Visit>
    void ForEachSection(Visit visit) const
    {
        for (const Section &section : FSections)
            visit(section.name);
    }
    template <typename Visit>
    void ForEachKey(const QString &section, Visit visit) const
    {
        const qsizetype s = findSection(section);
        if (s < 0)
            return;
        for (const Line &line : FSections[size_t(s)].lines) {
            if (line.named)
                visit(line.name);
        }
    }

    // Replaces the key's value in place, or adds the key at the end of its section,
    // or the section at the end of the file. Throws, changing nothing, when the section name,
    // the key or the value holds a line break (see CanHold).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int32_t value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Replaces the whole content by the INI text.
    void SetText(const QString &text);
    // The text that UpdateFile writes.
    QString GetText() const;

    // Whether `text` can stand in the file as a name or a value: a CR or LF would end its line,
    // and the rest would be read back as other lines.
    static bool CanHold(QStringView text);
    // `text` as reading gives it back: blanks and control characters cut from both ends.
    static QString Trimmed(QStringView text);

    // Writes the file atomically; the old file stays whole when that fails (EFCreateError).
    void UpdateFile() const;

private:
    // A line of a section: a key (named) or a line without "=" (its value is the whole line).
    // Names and values view the text that was read (FPieces), or, once the program has written
    // them, a string of FWritten; neither ever changes under a view.
    struct Line {
        QStringView name;
        QStringView value;
        int32_t written = -1;   // the index in FWritten of a written value
        bool named = false;
        bool shadowed = false;  // a later line of the section holds the same key
    };

    // The entries of a list (the file's sections, a large section's lines) by name: at the slot
    // the name's hash picks, or at the first free slot after it, the hash beside the entry's
    // number plus one; 0 is a free slot. At most half full, so that a name that is not there is
    // known after a few slots, and a probe that meets another hash turns it away without
    // touching its entry.
    class NameTable
    {
    public:
        bool empty() const { return FSize == 0; }
        // The number of the entry holding the name (the last of a repeated name), or -1.
        template <typename Entries>
        qsizetype find(const Entries &entries, QStringView name, uint32_t hash) const;
        // Enters the last entry, a name not in the table yet, with its hash; the table is made
        // larger when it would be more than half full.
        template <typename Entries>
        void add(const Entries &entries, uint32_t hash);
        // Makes the table anew with at least `least` slots, entering the entries in order and
        // marking those whose name a later entry holds as shadowed.
        template <typename Entries>
        void fill(Entries &entries, size_t least);

    private:
        // The slot where a probe for `hash` ends: a free slot, or one whose entry `same` takes
        // for the same name.
        template <typename Same>
        size_t probe(uint32_t hash, Same same) const;
        void resize(size_t least);

        std::unique_ptr<uint64_t[]> FSlots;
        size_t FSize = 0;   // a power of two, or 0 while there is no table
    };

    struct Section {
        explicit Section(std::pmr::memory_resource *arena) : lines(arena) {}
        static constexpr bool named = true;
        QStringView name;
        bool shadowed = false;  // a later section has the same name
        std::pmr::vector<Line> lines;
        // Kept only once the section is large: a few keys are found faster, and in less memory,
        // by looking through them.
        NameTable keys;
        mutable size_t lastFound = size_t(-1);  // the line find gave last; the next is tried first

        // The last line holding the key, or -1. When the key is looked for in the table, its
        // hash is also stored in `hashOfKey`.
        qsizetype find(QStringView key, uint32_t *hashOfKey = nullptr) const;
        // Adds the line of a key the section does not hold, with its key's hash once the
        // section keeps a table (as find gave it).
        void append(const Line &line, uint32_t hash);
        // Takes the lines of a section just read (leaving `gathered` empty).
        void adopt(std::vector<Line> &gathered);
    };

    // Reads a file of UTF-8 without a BOM; false, with nothing read, for any other file.
    bool readPieces(QFile &file);
    // Forgets everything.
    void clear();
    // Reads the lines of `text`, a piece of FPieces ending at a line break or at the end. The
    // lines of the last section stay in `pending` for the pieces after it; closeSection gives
    // them to their section, and finish, at the end of the text, also enters the sections into
    // their table.
    void parse(QStringView text, std::vector<Line> &pending);
    void closeSection(std::vector<Line> &pending);
    void finish(std::vector<Line> &pending);
    // The index of the section that reads and writes find (the last of a repeated name), or -1.
    qsizetype findSection(QStringView name) const;
    const Line *findKey(const QString &section, const QString &key) const;
    // A view of `text` that stays valid as long as this file.
    QStringView keep(const QString &text);
    // The same for a section or key name, which is never changed.
    QStringView keepName(QStringView name);

    QString FFileName;
    TextFileEncoding FEncoding = TextFileEncoding::Ansi;
    std::vector<QString> FPieces;     // the text read
    std::vector<QString> FWritten;
    // Where the sections read keep their lines, and written names their text: taken in large
    // blocks and given back all at once after the sections are gone. Sections added by writing
    // grow their lines on the heap.
    using Arena = std::pmr::monotonic_buffer_resource;
    std::unique_ptr<Arena> FArena = std::make_unique<Arena>();
    std::vector<Section> FSections;
    NameTable FSectionTable;
    mutable qsizetype FLastSection = -1;    // the section found last, or -1
};
