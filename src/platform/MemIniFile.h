#pragma once

#include "platform/CodePage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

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
    // A name with its hash worked out once: a table rehashes its names as it grows, and a probe
    // that meets another name turns it away without comparing characters.
    struct Name {
        IniName name;
        size_t hash;
        explicit Name(QStringView text) : name{text}, hash(qHash(name, QHashSeed::globalSeed())) {}
        friend bool operator==(const Name &a, const Name &b) noexcept
        {
            return a.hash == b.hash && a.name == b.name;
        }
        friend size_t qHash(const Name &n, size_t seed) noexcept { return n.hash ^ seed; }
    };
    struct Line {
        QString key;    // empty with isKey false: a line without "=", kept as it stands
        QString value;
        bool isKey = false;
        bool shadowed = false;  // a later line of the section holds the same key
        size_t hash = 0;        // of the key, once the section keeps a table
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
        // Kept only once the section is large (a few keys are found faster, and in less memory,
        // by looking through them): at the slot its key's hash picks, or at the first free slot
        // after it, the number of each key's last line plus one; 0 is a free slot. At most half
        // full, so that a key that is not there is known after a few slots.
        std::unique_ptr<uint32_t[]> table;
        size_t tableSize = 0;   // a power of two, or 0 while the section is small
        mutable size_t lastFound = size_t(-1);  // the line find gave last; the next is tried first

        // The last line holding the key, or -1. When the key is looked for in the table, its
        // hash is also stored in `hashOfKey`.
        qsizetype find(QStringView key, size_t *hashOfKey = nullptr) const;
        // Adds the line of a key the section does not hold; once the section keeps a table, the
        // line comes with its key's hash, as find gave it.
        void append(Line line);
        // Builds the table, marking the lines whose key a later line holds.
        void index();
        // Makes the table anew from the lines' hashes, with at least `least` slots.
        void fill(size_t least);
        // Enters line `i`, which holds a key, into the table.
        void enter(size_t i);
    };

    // The index of the section that reads and writes find (the last of a repeated name), or -1.
    qsizetype findSection(QStringView name) const;
    const Line *findKey(const QString &section, const QString &key) const;

    QString FFileName;
    TextFileEncoding FEncoding = TextFileEncoding::Ansi;
    std::vector<Section> FSections;
    QHash<Name, qsizetype> FSectionIndex;   // name -> its last section
    mutable qsizetype FLastSection = -1;    // the section found last, or -1
};
