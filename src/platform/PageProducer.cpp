/*
 * Turns an HTML template into a page. SetHtmlDoc stores the template as UTF-8 bytes with every
 * line ended by CR LF. Content copies those bytes and replaces each "<#name params>" tag by the
 * text that FOnHTMLTag gives for it. Parameters are split into fields at spaces and line breaks,
 * their quotes are removed, and each is URL-decoded through the system ANSI code page. Content
 * relies on the CR LF endings that SetHtmlDoc makes, and a line longer than MaxLineBytes makes it
 * throw.
 */
#include "platform/PageProducer.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <cstring>
#include <vector>

namespace {

// A line must fit the scanner's 4096-byte buffer together with its CR LF.
constexpr qsizetype MaxLineBytes = 4093;

// Control characters and space count as blanks. NUL does not, and SetHtmlDoc cuts the document at
// its first NUL.
bool isBlank(char c)
{
    return c >= 1 && c <= 32;
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

bool isIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentifierChar(char c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The end of the token at i is the end of a whole identifier, or of any other single byte, or n at
// the end. For example, "<#  my_tag x>" gives the name "my_tag".
qsizetype tokenEnd(const char *d, qsizetype i, qsizetype n)
{
    if (i >= n)
        return n;
    if (!isIdentifierStart(d[i]))
        return i + 1;
    ++i;
    while (i < n && isIdentifierChar(d[i]))
        ++i;
    return i;
}

// Fields of the trimmed parameter text. A double quote groups separators into a field; a field
// that starts with it ends at the closing quote without the quotes, any other field ends with
// the closing quote and the character after it is passed over.
std::vector<QByteArray> splitFields(const char *p, qsizetype m)
{
    std::vector<QByteArray> fields;
    qsizetype k = 0;
    while (true) {
        while (k < m && isSeparator(p[k]))
            ++k;
        if (k >= m)
            break;
        const qsizetype head = k;
        // This is a field opened by a quote: "a b" gives a b. With no closing quote, the rest of
        // the text is the field, or there is no field when nothing follows the quote.
        if (p[k] == '"') {
            const void *close = std::memchr(p + k + 1, '"', static_cast<size_t>(m - k - 1));
            if (!close) {
                if (k + 1 < m)
                    fields.emplace_back(p + k + 1, m - k - 1);
                break;
            }
            const qsizetype c = static_cast<const char *>(close) - p;
            fields.emplace_back(p + k + 1, c - k - 1);
            k = c + 1;
            continue;
        }
        qsizetype t = k;
        while (t < m && !isSeparator(p[t]) && p[t] != '"')
            ++t;
        // This is a quote inside a field: d"e f"g h gives d"e f", with the quotes kept here and
        // removed later by removeQuotes. The g is skipped by k = c + 2, and then h follows.
        if (t < m && p[t] == '"') {
            const void *close = std::memchr(p + t + 1, '"', static_cast<size_t>(m - t - 1));
            if (!close) {
                fields.emplace_back(p + head, m - head);
                break;
            }
            const qsizetype c = static_cast<const char *>(close) - p;
            fields.emplace_back(p + head, c + 1 - head);
            k = c + 2;
            continue;
        }
        fields.emplace_back(p + head, t - head);
        k = t;
    }
    return fields;
}

// From the end towards the start: a quote opens a pair that the next quote of the same kind
// closes; both are removed, a quote of the other kind inside the pair stays.
QByteArray removeQuotes(const QByteArray &field)
{
    // The result is written from the back of `kept`, so it is the tail from w. An unpaired quote
    // is removed as well: a"b gives ab, and 'x"y' gives x"y.
    QByteArray kept(field.size(), Qt::Uninitialized);
    qsizetype w = kept.size();
    char open = 0;
    for (qsizetype i = field.size() - 1; i >= 0; --i) {
        const char c = field[i];
        if (c == '"' || c == '\'') {
            if (open == 0) {
                open = c;
                continue;
            }
            if (c == open) {
                open = 0;
                continue;
            }
        }
        kept[--w] = c;
    }
    return kept.mid(w);
}

QString decodeField(const QByteArray &utf8Field)
{
    // The field is turned into the system ANSI code page before decoding, so %XX stands for a byte
    // of that code page. The decoded bytes are read back through the same code page.
    const unsigned ansi = CodePage::SystemAnsi();
    const QByteArray a = CodePage::FromUnicode(QString::fromUtf8(utf8Field), ansi);
    const qsizetype m = a.size();
    QByteArray decoded;
    decoded.reserve(m);
    for (qsizetype i = 0; i < m; ++i) {
        const char c = a[i];
        // For example, a%41+b gives aA b, and %% gives %.
        if (c == '+') {
            decoded.append(' ');
        } else if (c != '%') {
            decoded.append(c);
        } else if (i + 1 < m && a[i + 1] == '%') {
            decoded.append('%');
            ++i;
        } else if (i + 2 >= m) {
            throw Exception(QStringLiteral("URL 表記用エンコード（%XX）文字列のエラー：位置 - %1").arg(i + 1));
        } else {
            const int high = hexValue(a[i + 1]);
            const int low = hexValue(a[i + 2]);
            if (high < 0 || low < 0)
                throw Exception(QStringLiteral("URL 表記エンコードでは許されない文字 (%1)：位置 - %2")
                                    .arg(CodePage::ToUnicode(a.mid(i, 3), ansi), QString::number(i + 1)));
            decoded.append(static_cast<char>(high * 16 + low));
            i += 2;
        }
    }
    return CodePage::ToUnicode(decoded, ansi);
}

} // namespace

void TPageProducer::SetHtmlDoc(const QString &text)
{
    // The text is cut at its first NUL. Then every CR, LF or CR LF becomes CR LF, and a last line
    // without an ending gets one: "a\rb\nc" gives "a\r\nb\r\nc\r\n".
    QByteArray source = text.toUtf8();
    const qsizetype nul = source.indexOf('\0');
    if (nul >= 0)
        source.truncate(nul);
    FDoc.clear();
    if (source.isEmpty())
        return;
    FDoc.reserve(source.size() + source.size() / 16 + 2);
    const char *s = source.constData();
    const qsizetype n = source.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != '\r' && s[i] != '\n')
            continue;
        FDoc.append(s + start, i - start);
        FDoc.append("\r\n", 2);
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        FDoc.append(s + start, n - start);
        FDoc.append("\r\n", 2);
    }
}

QString TPageProducer::Content() const
{
    const char *d = FDoc.constData();
    const qsizetype n = FDoc.size();

    // The first line too long for the scanner's buffer: the scan fails when it reaches it.
    qsizetype limitPos = n;
    int limitLine = 0;
    // Lines are numbered from 1, and the next line starts two bytes past the CR.
    for (qsizetype start = 0, line = 1; start < n; ++line) {
        const auto *cr = static_cast<const char *>(std::memchr(d + start, '\r', static_cast<size_t>(n - start)));
        const qsizetype end = cr ? cr - d : n;   // every line ends with CR LF
        if (end - start > MaxLineBytes) {
            limitPos = start;
            limitLine = static_cast<int>(line);
            break;
        }
        start = end + 2;
    }
    const auto lineTooLong = [limitLine] {
        return Exception(QStringLiteral("%1 行で %2").arg(QString::number(limitLine), QStringLiteral("行が長すぎます")));
    };

    QByteArray page;
    page.reserve(n + n / 8);
    qsizetype pos = 0;
    while (pos < n) {
        const auto *lt = static_cast<const char *>(std::memchr(d + pos, '<', static_cast<size_t>(n - pos)));
        const qsizetype q = lt ? lt - d : n;
        page.append(d + pos, q - pos);
        if (q >= n)
            break;
        qsizetype r = q + 1;
        while (r < n && isBlank(d[r]))
            ++r;
        if (r >= n || d[r] != '#') {
            // Not a tag: the "<" stays, the blanks after it go, the next token is plain text.
            page.append('<');
            const qsizetype e = tokenEnd(d, r, n);
            page.append(d + r, e - r);
            pos = e;
            continue;
        }

        qsizetype i = r + 1;
        while (i < n && isBlank(d[i]))
            ++i;
        // The name is one token after "<#" and any blanks, and the parameters start right after
        // it.
        const qsizetype nameEnd = tokenEnd(d, i, n);
        char quote = 0;
        qsizetype j = nameEnd;
        // The tag ends at the first ">" outside single or double quotes. If there is none, it runs
        // to the end of the document.
        for (; j < n; ++j) {
            const char c = d[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A tag that reaches the overlong line throws before its handler runs. Tags that end
        // earlier are still handled, and the throw after the loop follows them.
        if (j >= limitPos && limitLine > 0)
            throw lineTooLong();

        qsizetype paramStart = nameEnd;
        qsizetype paramEnd = j;
        while (paramStart < paramEnd && static_cast<unsigned char>(d[paramStart]) <= 32)
            ++paramStart;
        while (paramEnd > paramStart && static_cast<unsigned char>(d[paramEnd - 1]) <= 32)
            --paramEnd;
        QStringList params;
        for (const QByteArray &field : splitFields(d + paramStart, paramEnd - paramStart))
            params.append(decodeField(removeQuotes(field)));

        QString replaceText;
        // Without a handler, the tag is replaced by nothing.
        if (FOnHTMLTag)
            FOnHTMLTag(QString::fromUtf8(d + i, nameEnd - i), params, replaceText);
        page.append(replaceText.toUtf8());
        // The scan goes on after ">", or stops when the tag had none.
        pos = j < n ? j + 1 : n;
    }
    // Any line over MaxLineBytes fails the whole page, even when no tag reaches it.
    if (limitLine > 0)
        throw lineTooLong();
    return QString::fromUtf8(page);
}
