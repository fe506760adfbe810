#include "platform/pages/PageProducer.h"

#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A line must fit the scanner's 4096-byte buffer together with its CR LF.
constexpr qsizetype MaxLineBytes = 4093;

template<typename Char>
bool isBlank(Char c)
{
    return c >= 1 && c <= 32;
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

template<typename Char>
bool isIdentifierStart(Char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

template<typename Char>
bool isIdentifierChar(Char c)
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

// On the template's UTF-16 a token of one character that is not ASCII is one unit; the units
// after it hold nothing the scan looks for, just as the other bytes of its UTF-8 form.
template<typename Char>
qsizetype tokenEnd(const Char *d, qsizetype i, qsizetype n)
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

// Plain text is passed over eight UTF-16 units at a time: with SSE2 where the machine has it.
constexpr qsizetype Block = 8;

#if defined(__SSE2__)
__m128i loadBlock(const char16_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

__m128i unitsEqual(__m128i v, char16_t c)
{
    return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c)));
}
#endif

// Whether the block at `p` holds no "<", CR or LF.
bool plainBlock(const char16_t *p)
{
#if defined(__SSE2__)
    const __m128i v = loadBlock(p);
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(unitsEqual(v, u'<'), unitsEqual(v, u'\r')), unitsEqual(v, u'\n'))) == 0;
#else
    for (qsizetype k = 0; k < Block; ++k) {
        if (p[k] == u'<' || p[k] == u'\r' || p[k] == u'\n')
            return false;
    }
    return true;
#endif
}

// The UTF-8 bytes of the block at `p`; -1 when it holds a line break or a surrogate.
int blockBytes(const char16_t *p)
{
#if defined(__SSE2__)
    const __m128i v = loadBlock(p);
    const __m128i zero = _mm_setzero_si128();
    const __m128i from800 = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i stop = _mm_or_si128(_mm_or_si128(unitsEqual(v, u'\r'), unitsEqual(v, u'\n')),
                                      _mm_cmpeq_epi16(from800, _mm_set1_epi16(static_cast<short>(0xD800))));
    if (_mm_movemask_epi8(stop) != 0)
        return -1;
    // Three bytes a unit, one less from 0x800 down and one less again below 0x80: the
    // comparisons give -1 where they hold.
    const __m128i below80 = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i below800 = _mm_cmpeq_epi16(from800, zero);
    const __m128i bytes = _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(below80, below800));
    const __m128i sums = _mm_sad_epu8(bytes, zero);   // the bytes of each half of the block
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int bytes = 0;
    for (qsizetype k = 0; k < Block; ++k) {
        const char16_t c = p[k];
        if (c == u'\r' || c == u'\n' || QChar::isSurrogate(c))
            return -1;
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return bytes;
#endif
}

// The first ">" from `from` on that lies outside double quotes and apostrophes; `n` when none.
qsizetype tagEnd(const char16_t *d, qsizetype from, qsizetype n)
{
    char16_t quote = 0;
    for (qsizetype j = from; j < n; ++j) {
        const char16_t c = d[j];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return j;
        }
    }
    return n;
}

// The lines of the template measured in UTF-8 bytes, only as far as the scan has come, for the
// first line too long for the scanner's buffer.
class LineMeter
{
public:
    LineMeter(const char16_t *text, qsizetype size) : FText(text), FSize(size) {}

    // Whether a line too long starts at or before `pos`.
    bool TooLongBy(qsizetype pos)
    {
        while (FLongStart < 0 && FNext <= pos && FNext < FSize)
            measureLine();
        return FLongStart >= 0 && FLongStart <= pos;
    }
    // The number of the line too long, counted from 1.
    int LongLine() const { return FLongLine; }

private:
    void measureLine()
    {
        const qsizetype start = FNext;
        qsizetype bytes = 0;
        qsizetype k = start;
        while (k < FSize && bytes <= MaxLineBytes) {
            if (k + Block <= FSize) {
                const int block = blockBytes(FText + k);
                if (block >= 0) {
                    bytes += block;
                    k += Block;
                    continue;
                }
            }
            const char16_t c = FText[k];
            if (c == u'\r' || c == u'\n')
                break;
            if (c < 0x80) {
                bytes += 1;
            } else if (c < 0x800) {
                bytes += 2;
            } else if (!QChar::isSurrogate(c)) {
                bytes += 3;
            } else if (QChar::isHighSurrogate(c) && k + 1 < FSize && QChar::isLowSurrogate(FText[k + 1])) {
                bytes += 4;
                ++k;
            } else {
                bytes += 1;   // a lone surrogate is written as "?"
            }
            ++k;
        }
        ++FLines;
        if (bytes > MaxLineBytes) {
            FLongStart = start;
            FLongLine = FLines;
            return;
        }
        if (k + 1 < FSize && FText[k] == u'\r' && FText[k + 1] == u'\n')
            ++k;
        FNext = k + 1;
    }

    const char16_t *FText;
    qsizetype FSize;
    qsizetype FNext = 0;   // where the next line to measure starts
    int FLines = 0;
    qsizetype FLongStart = -1;
    int FLongLine = 0;
};

// The tag as the scanner reads it: its UTF-8 form with its line breaks made CR LF.
void tagBytes(QStringView tag, std::string &bytes)
{
    bytes.clear();
    const qsizetype n = tag.size();
    for (qsizetype k = 0; k < n;) {
        const char16_t c = tag[k].unicode();
        if (c >= 0x80) {
            qsizetype e = k + 1;
            while (e < n && tag[e].unicode() >= 0x80)
                ++e;
            const QByteArray utf8 = tag.sliced(k, e - k).toUtf8();
            bytes.append(utf8.constData(), size_t(utf8.size()));
            k = e;
        } else if (c == u'\r' || c == u'\n') {
            bytes.append("\r\n");
            k += c == u'\r' && k + 1 < n && tag[k + 1] == u'\n' ? 2 : 1;
        } else {
            bytes.push_back(char(c));
            ++k;
        }
    }
}

// Fields of the trimmed parameter text. A double quote groups separators into a field; a field
// that starts with it ends at the closing quote without the quotes, any other field ends with
// the closing quote and the character after it is passed over.
std::vector<std::string_view> splitFields(const char *p, qsizetype m)
{
    std::vector<std::string_view> fields;
    const auto field = [p](qsizetype from, qsizetype to) { return std::string_view(p + from, size_t(to - from)); };
    qsizetype k = 0;
    while (true) {
        while (k < m && isSeparator(p[k]))
            ++k;
        if (k >= m)
            break;
        const qsizetype head = k;
        if (p[k] == '"') {
            const void *close = std::memchr(p + k + 1, '"', static_cast<size_t>(m - k - 1));
            if (!close) {
                if (k + 1 < m)
                    fields.push_back(field(k + 1, m));
                break;
            }
            const qsizetype c = static_cast<const char *>(close) - p;
            fields.push_back(field(k + 1, c));
            k = c + 1;
            continue;
        }
        qsizetype t = k;
        while (t < m && !isSeparator(p[t]) && p[t] != '"')
            ++t;
        if (t < m && p[t] == '"') {
            const void *close = std::memchr(p + t + 1, '"', static_cast<size_t>(m - t - 1));
            if (!close) {
                fields.push_back(field(head, m));
                break;
            }
            const qsizetype c = static_cast<const char *>(close) - p;
            fields.push_back(field(head, c + 1));
            k = c + 2;
            continue;
        }
        fields.push_back(field(head, t));
        k = t;
    }
    return fields;
}

// From the end towards the start: a quote opens a pair that the next quote of the same kind
// closes; both are removed, a quote of the other kind inside the pair stays.
std::string removeQuotes(std::string_view field)
{
    std::string kept(field.size(), '\0');
    size_t w = kept.size();
    char open = 0;
    for (size_t i = field.size(); i-- > 0;) {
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
    return kept.substr(w);
}

QString decodeField(std::string_view utf8Field)
{
    // Plain ASCII reads the same in the ANSI code page and has nothing to decode.
    bool plain = true;
    for (const char c : utf8Field)
        plain = plain && static_cast<unsigned char>(c) < 0x80 && c != '+' && c != '%';
    if (plain)
        return QString::fromLatin1(utf8Field.data(), qsizetype(utf8Field.size()));

    const unsigned ansi = CodePage::SystemAnsi();
    const QByteArray a = CodePage::FromUnicode(
        CodePage::ToUnicode(QByteArrayView(utf8Field.data(), qsizetype(utf8Field.size())), CodePage::Utf8), ansi);
    const qsizetype m = a.size();
    QByteArray decoded;
    decoded.reserve(m);
    for (qsizetype i = 0; i < m; ++i) {
        const char c = a[i];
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

QString TPageProducer::Content() const
{
    const auto *d = reinterpret_cast<const char16_t *>(FDoc.utf16());
    const qsizetype nul = FDoc.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? FDoc.size() : nul;

    LineMeter lines(d, n);
    const auto lineTooLong = [&lines] {
        return Exception(QStringLiteral("%1 行で %2").arg(QString::number(lines.LongLine()), QStringLiteral("行が長すぎます")));
    };

    QString page;
    page.reserve(n + n / 8 + 2);
    std::string tag;
    QStringList params;
    qsizetype pos = 0;
    qsizetype run = 0;   // the start of the plain text not yet copied
    const auto copyRun = [&](qsizetype end) { page.append(QStringView(d + run, end - run)); };
    bool lastLineBreak = true;   // whether the last line's CR LF is still to be written
    while (pos < n) {
        if (pos + Block <= n && plainBlock(d + pos)) {
            pos += Block;
            continue;
        }
        const char16_t c = d[pos];
        if (c > u'<' || (c != u'<' && c != u'\r' && c != u'\n')) {
            ++pos;
            continue;
        }
        if (c != u'<') {
            if (c == u'\r' && pos + 1 < n && d[pos + 1] == u'\n') {
                pos += 2;
                continue;
            }
            copyRun(pos);
            page.append(QLatin1String("\r\n"));
            run = ++pos;
            continue;
        }

        copyRun(pos);
        qsizetype r = pos + 1;
        while (r < n && isBlank(d[r]))
            ++r;
        if (r >= n) {
            // A "<" at the end: copied, and the last line break goes with the blanks after it.
            page.append(u'<');
            run = pos = n;
            lastLineBreak = false;
            break;
        }
        if (d[r] != u'#') {
            // Not a tag: the "<" stays, the blanks after it go, the next token is plain text.
            page.append(u'<');
            const qsizetype e = tokenEnd(d, r, n);
            page.append(QStringView(d + r, e - r));
            run = pos = e;
            continue;
        }

        qsizetype i = r + 1;
        while (i < n && isBlank(d[i]))
            ++i;
        const qsizetype j = tagEnd(d, tokenEnd(d, i, n), n);
        if (lines.TooLongBy(j))
            throw lineTooLong();

        tagBytes(QStringView(d + i, j - i), tag);
        const char *t = tag.data();
        const qsizetype m = qsizetype(tag.size());
        const qsizetype nameEnd = tokenEnd(t, 0, m);
        qsizetype paramStart = nameEnd;
        qsizetype paramEnd = m;
        while (paramStart < paramEnd && static_cast<unsigned char>(t[paramStart]) <= 32)
            ++paramStart;
        while (paramEnd > paramStart && static_cast<unsigned char>(t[paramEnd - 1]) <= 32)
            --paramEnd;
        params.clear();
        for (const std::string_view field : splitFields(t + paramStart, paramEnd - paramStart))
            params.append(decodeField(removeQuotes(field)));

        QString replaceText;
        if (FOnHTMLTag)
            FOnHTMLTag(QString::fromUtf8(t, nameEnd), params, replaceText);
        page.append(replaceText);
        if (j >= n) {
            // The tag ran to the end and took the last line break with it.
            run = pos = n;
            lastLineBreak = false;
            break;
        }
        run = pos = j + 1;
    }
    if (lastLineBreak) {
        copyRun(n);
        if (n > 0 && d[n - 1] != u'\r' && d[n - 1] != u'\n')
            page.append(QLatin1String("\r\n"));
    }
    if (lines.TooLongBy(n))
        throw lineTooLong();
    return page;
}
