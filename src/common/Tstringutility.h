#pragma once

#include <QFlags>
#include <QString>

// Text services for text that leaves the program: HTML escaping and Base64 of UTF-8.
class TStringUtility
{
public:
    TStringUtility() = delete;

    enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
    Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)

    // "&", the double quote, "<" and ">" become entities, in that order; the apostrophe stays.
    static QString HtmlEscape(const QString &text);
    // Literal, case-sensitive replacement; replaced text is never searched again.
    // rfIgnoreCase is accepted and has no effect. An empty pattern changes nothing.
    static QString Replace(const QString &text, const QString &oldPattern, const QString &newPattern,
                           TReplaceFlags flags);
    // Base64 of the text's UTF-8 bytes, taken up to the first U+0000.
    static QString EncodeBase64Utf8(const QString &text);
    // The text back from EncodeBase64Utf8's form; zero bytes are left out (TBase64::Decode). A
    // leading U+FEFF is text, not a byte-order mark.
    static QString DecodeBase64Utf8(const QString &base64);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringUtility::TReplaceFlags)
