#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

// Conversion between the system's UTF-16 text and the code pages of its files:
// 65001 (UTF-8), 932 (Shift_JIS as Windows has it) and 20932 (EUC-JP).
namespace CodePage {

inline constexpr unsigned Utf8 = 65001;
inline constexpr unsigned ShiftJis = 932;
inline constexpr unsigned EucJp = 20932;

// What a character that the code page cannot hold becomes.
enum class Unmappable {
    QuestionMark,         // "?"
    CharacterReference,   // "&#9749;", one per character: in a page the browser shows the character
};

// The code page in which project and settings files are written.
unsigned SystemAnsi();

// The text's bytes in the code page, with no BOM; a character the code page cannot hold becomes
// what `unmappable` says, a lone surrogate "?". Throws Exception for a code page other than the
// three above.
QByteArray FromUnicode(QStringView text, unsigned codePage, Unmappable unmappable = Unmappable::QuestionMark);

// As FromUnicode, but the bytes are handed to `write` piece by piece as they are made, so that a
// large text is converted without a whole copy of it in memory. Exceptions of `write` pass through.
void FromUnicode(QStringView text, unsigned codePage, Unmappable unmappable,
                 const std::function<void(QByteArrayView)> &write);

// The bytes read in the code page; bytes that are not valid there become U+FFFD. A U+FEFF at the
// start is a character like any other: a file's own byte-order mark is DecodeTextFile's business.
// Throws Exception for a code page other than the three above.
QString ToUnicode(QByteArrayView bytes, unsigned codePage);

// As ToUnicode for UTF-8; `valid` tells whether all the bytes were UTF-8 (a sequence cut at
// the end is not).
QString ToUnicodeUtf8(QByteArrayView bytes, bool *valid);

bool IsValidUtf8(const QByteArray &bytes);

} // namespace CodePage

// How a text file was stored, so that a rewrite can keep it.
enum class TextFileEncoding {
    Ansi,      // no BOM: the system ANSI code page
    Utf16Le,   // with BOM
    Utf16Be,   // with BOM
    Utf8Bom,
};

// The file's text: a BOM is honoured (UTF-16 LE, UTF-16 BE, UTF-8, tested in that order);
// without one the bytes are UTF-8, or code page 932 when they are not valid UTF-8,
// so that files written on Japanese Windows systems keep their text. Only the file's own
// BOM is taken away: a U+FEFF after it is text.
QString DecodeTextFile(const QByteArray &bytes, TextFileEncoding *encoding = nullptr);

// The bytes of a text file in the encoding, with its BOM where the encoding has one.
QByteArray EncodeTextFile(const QString &text, TextFileEncoding encoding);
