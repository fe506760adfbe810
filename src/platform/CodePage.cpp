/*
 * Converts between Qt strings and bytes in UTF-8 or one of two Japanese code pages, the latter
 * through iconv. FromUnicode and ToUnicode first reject unknown code pages, hand UTF-8 straight to
 * Qt, and otherwise run an Iconv over UTF-8 bytes with a callback that writes a substitute for
 * each sequence it cannot convert. DecodeTextFile chooses the encoding by byte-order mark, else
 * tries UTF-8 and falls back to Shift JIS; EncodeTextFile writes the mark back. The Ansi case
 * means SystemAnsi, which here is UTF-8.
 */
#include "platform/CodePage.h"

#include "platform/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>

namespace {

// glibc's CP932 turns "\" into itself (SHIFT_JIS would make it a yen sign), and EUC-JP-MS
// is the EUC-JP that matches Windows' 20932 in the characters below.
const char *iconvName(unsigned codePage)
{
    // Any other code page gives nullptr, which requireKnown turns into an Exception unless the
    // page is UTF-8.
    switch (codePage) {
    case CodePage::ShiftJis:
        return "CP932";
    case CodePage::EucJp:
        return "EUC-JP-MS";
    default:
        return nullptr;
    }
}

// Linux input methods give the JIS forms of these characters, Windows the others;
// both must reach the same character of the Japanese code pages.
QString preMapToWindowsForms(const QString &text)
{
    static const struct { char16_t jis, windows; } pairs[] = {
        {u'\u301C', u'\uFF5E'}, {u'\u2016', u'\u2225'}, {u'\u2212', u'\uFF0D'},
        {u'\u00A2', u'\uFFE0'}, {u'\u00A3', u'\uFFE1'}, {u'\u00AC', u'\uFFE2'},
        {u'\u2014', u'\u2015'},
    };
    // Each character is compared with every pair and replaced by the first match; characters
    // without a match stay as they are.
    QString result = text;
    for (QChar &c : result) {
        for (const auto &pair : pairs) {
            if (c.unicode() == pair.jis) {
                c = QChar(pair.windows);
                break;
            }
        }
    }
    return result;
}

class Iconv
{
public:
    Iconv(const char *to, const char *from) : FHandle(iconv_open(to, from))
    {
        // iconv_open reports failure with (iconv_t)-1, not null; throwing here means the
        // destructor never closes an invalid handle.
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw Exception(QStringLiteral("文字コード %1 に変換できません。").arg(QString::fromLatin1(to)));
    }
    ~Iconv() { iconv_close(FHandle); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts all of `input`; on a sequence the target cannot hold (or the source does
    // not form), `onInvalid` appends the substitute and says how many input bytes to skip.
    template<typename OnInvalid>
    QByteArray convert(const QByteArray &input, OnInvalid onInvalid)
    {
        QByteArray output;
        // Only a size hint; append still grows the array when the output is longer.
        output.reserve(input.size() * 2 + 16);
        char buffer[4096];
        // iconv takes a non-const char** for its input; it advances the pointer but does not write
        // through it.
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(FHandle, &in, &inLeft, &out, &outLeft);
            // Bytes converted before iconv stopped are already in the buffer, so they are kept
            // before r is examined.
            output.append(buffer, out - buffer);
            if (r != static_cast<size_t>(-1))
                continue;
            // The buffer is full; the loop runs again with an empty buffer from the position iconv
            // reached.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut off at the end)
            const size_t skip = std::min(inLeft, onInvalid(output, in, inLeft));
            in += skip;
            inLeft -= skip;
        }
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        // The call with null input writes any sequence the target needs to return to its initial
        // shift state.
        iconv(FHandle, nullptr, nullptr, &out, &outLeft);
        output.append(buffer, out - buffer);
        return output;
    }

private:
    iconv_t FHandle;
};

// The length comes from the lead byte alone, e.g. 0xE3 gives 3; a continuation or invalid byte
// counts as 1, so the converter moves on one byte.
size_t utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

void requireKnown(unsigned codePage)
{
    if (codePage != CodePage::Utf8 && !iconvName(codePage))
        throw Exception(QStringLiteral("コードページ %1 には対応していません。").arg(codePage));
}

} // namespace

namespace CodePage {

unsigned SystemAnsi()
{
    // Always UTF-8, so unmarked text files are read and written as UTF-8 when they are valid
    // UTF-8.
    return Utf8;
}

QByteArray FromUnicode(const QString &text, unsigned codePage)
{
    requireKnown(codePage);
    if (codePage == Utf8)
        return text.toUtf8();
    Iconv converter(iconvName(codePage), "UTF-8");
    // An unconvertible character becomes one '?' because its whole UTF-8 sequence is skipped.
    return converter.convert(preMapToWindowsForms(text).toUtf8(),
                             [](QByteArray &out, const char *in, size_t) {
                                 out.append('?');
                                 return utf8SequenceLength(static_cast<unsigned char>(*in));
                             });
}

QString ToUnicode(const QByteArray &bytes, unsigned codePage)
{
    requireKnown(codePage);
    if (codePage == Utf8)
        return QString::fromUtf8(bytes);
    Iconv converter("UTF-8", iconvName(codePage));
    // Each undecodable byte yields one substitute and decoding resumes at the next byte.
    return QString::fromUtf8(converter.convert(bytes, [](QByteArray &out, const char *, size_t) {
        out.append("\xEF\xBF\xBD");
        return size_t(1);
    }));
}

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() is lazy: the text must be made for the error to be seen.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace CodePage

QString DecodeTextFile(const QByteArray &bytes, TextFileEncoding *encoding)
{
    // The encoding is reported only when the caller passed somewhere to store it.
    auto found = [encoding](TextFileEncoding e) {
        if (encoding)
            *encoding = e;
    };
    if (bytes.startsWith("\xFF\xFE")) {
        found(TextFileEncoding::Utf16Le);
        // mid(2) drops the mark so it does not appear in the text.
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        found(TextFileEncoding::Utf16Be);
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found(TextFileEncoding::Utf8Bom);
        return QString::fromUtf8(bytes.mid(3));
    }
    // Unmarked bytes are reported as Ansi whichever decoder is used; pure ASCII and empty input
    // count as valid UTF-8.
    found(TextFileEncoding::Ansi);
    if (CodePage::IsValidUtf8(bytes))
        return CodePage::ToUnicode(bytes, CodePage::SystemAnsi());
    return CodePage::ToUnicode(bytes, CodePage::ShiftJis);
}

QByteArray EncodeTextFile(const QString &text, TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::Utf16Le:
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case TextFileEncoding::Utf16Be:
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case TextFileEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextFileEncoding::Ansi:
        break;
    }
    // Ansi is written without a mark through SystemAnsi, which is UTF-8.
    return CodePage::FromUnicode(text, CodePage::SystemAnsi());
}
