#include "platform/ftpclient/FtpNames.h"

#include "platform/text/CodePage.h"

#include <algorithm>

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// The byte of an escape %XX at `i`, or -1 when there is none.
int escapeAt(const QString &text, qsizetype i)
{
    if (text[i] != u'%' || i + 2 >= text.size())
        return -1;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool hasHighEscape(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (escapeAt(text, i) >= 0x80)
            return true;
    return false;
}

void appendEscaped(QString &text, char byte)
{
    text += u'%';
    text += QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
}

// The texts of the parts of `bytes` between slashes, joined with slashes again.
template <typename PartText>
QString joinParts(QByteArrayView bytes, PartText partText)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = bytes.indexOf('/', start);
        text += partText(bytes.sliced(start, (slash < 0 ? bytes.size() : slash) - start));
        if (slash < 0)
            return text;
        text += u'/';
        start = slash + 1;
    }
}

bool isUtf8(QByteArrayView bytes)
{
    return CodePage::IsValidUtf8(bytes.toByteArray());
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// `text` with its control characters written out, the rest as it is.
QString withControlsEscaped(QString text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); }))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar c : std::as_const(text)) {
        if (!isControl(c.unicode())) {
            escaped += c;
            continue;
        }
        const bool narrow = c.unicode() < 0x100;
        escaped += narrow ? QStringLiteral("\\x") : QStringLiteral("\\u");
        escaped += QString::number(c.unicode(), 16).toUpper().rightJustified(narrow ? 2 : 4, u'0');
    }
    return escaped;
}

} // namespace

QString FtpNames::Display(QByteArrayView bytes)
{
    return withControlsEscaped(joinParts(bytes, [](QByteArrayView part) {
        return CodePage::ToUnicode(part, isUtf8(part) ? CodePage::Utf8 : CodePage::ShiftJis);
    }));
}

QString FtpNames::ToText(QByteArrayView bytes)
{
    const bool utf8 = isUtf8(bytes);
    if (utf8) {
        QString text = CodePage::ToUnicode(bytes, CodePage::Utf8);
        if (!hasHighEscape(text))
            return text;
    }
    // Escaped: every "%" becomes %25; parts that are UTF-8 keep their text, unless the whole
    // path is UTF-8 (it is escaped for a %XX of its own): then its bytes above 7F are escaped,
    // so that an escape shows.
    return joinParts(bytes, [utf8](QByteArrayView part) {
        if (!utf8 && isUtf8(part))
            return CodePage::ToUnicode(part, CodePage::Utf8).replace(u'%', QStringLiteral("%25"));
        QString text;
        for (qsizetype i = 0; i < part.size(); ++i) {
            const quint8 byte = quint8(part[i]);
            if (byte != '%' && byte < 0x80) {
                text += QLatin1Char(char(byte));
                continue;
            }
            appendEscaped(text, char(byte));
            // The second byte of a code page 932 character goes with the first, also when it is ASCII.
            if (((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) && i + 1 < part.size())
                appendEscaped(text, part[++i]);
        }
        return text;
    });
}

QByteArray FtpNames::FromText(const QString &text)
{
    if (!hasHighEscape(text))
        return text.toUtf8();
    QByteArray bytes;
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int byte = escapeAt(text, i);
        if (byte < 0) {
            ++i;
            continue;
        }
        bytes += QStringView(text).sliced(plainStart, i - plainStart).toUtf8();
        bytes += char(byte);
        i += 3;
        plainStart = i;
    }
    bytes += QStringView(text).sliced(plainStart).toUtf8();
    return bytes;
}
