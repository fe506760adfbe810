#include "platform/text/CodePage.h"

#include "platform/runtime/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <utility>

namespace {

// glibc's CP932 turns "\" into itself (SHIFT_JIS would make it a yen sign), and EUC-JP-MS
// is the EUC-JP that matches Windows' 20932. Both take the JIS and the Windows form of the
// characters where Linux input methods and Windows disagree (wave dash, minus, cent...), so
// either form reaches the character Japanese Windows shows.
const char *iconvName(unsigned codePage)
{
    switch (codePage) {
    case CodePage::ShiftJis:
        return "CP932";
    case CodePage::EucJp:
        return "EUC-JP-MS";
    default:
        return nullptr;
    }
}

// QString's UTF-16, in the machine's byte order, as iconv names it. Unlike "UTF-16", these names
// take no byte-order mark away.
constexpr const char *Utf16Name = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// Room a substitute may need in the output: "&#1114111;".
constexpr size_t MaxSubstitute = 16;

class Iconv
{
public:
    Iconv(const char *to, const char *from) : FHandle(iconv_open(to, from))
    {
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw Exception(QStringLiteral("文字コード %1 に変換できません。").arg(QString::fromLatin1(to)));
    }
    ~Iconv() { iconv_close(FHandle); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts `size` bytes at `input`, handing the output to `write` whenever the buffer is full
    // and at the end. At a sequence the target cannot hold (or the source does not form),
    // `substitute(in, inLeft, out)` writes at most MaxSubstitute bytes to `out` and returns how
    // many it wrote and how many input bytes it stands for.
    template<typename Substitute>
    void convert(const char *input, size_t size, Substitute substitute,
                 const std::function<void(QByteArrayView)> &write)
    {
        std::array<char, 64 * 1024> buffer;
        char *in = const_cast<char *>(input);
        size_t inLeft = size;
        char *out = buffer.data();
        size_t outLeft = buffer.size();
        const auto flush = [&] {
            if (out != buffer.data())
                write(QByteArrayView(buffer.data(), out - buffer.data()));
            out = buffer.data();
            outLeft = buffer.size();
        };
        while (inLeft > 0) {
            if (iconv(FHandle, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                flush();
                continue;
            }
            if (errno != EILSEQ && errno != EINVAL)   // EINVAL: a sequence cut off at the end
                throw Exception(QStringLiteral("文字コードの変換に失敗しました。"));
            if (outLeft < MaxSubstitute)
                flush();
            const auto [written, passed] = substitute(in, inLeft, out);
            out += written;
            outLeft -= written;
            const size_t skip = std::min(inLeft, passed);
            in += skip;
            inLeft -= skip;
        }
        if (outLeft < MaxSubstitute)
            flush();
        iconv(FHandle, nullptr, nullptr, &out, &outLeft);   // a closing shift sequence, if any
        flush();
    }

private:
    iconv_t FHandle;
};

// For UTF-16 input: one character becomes one substitute. A lone surrogate is no character and
// becomes "?" either way, as Qt's own encoders make it.
std::pair<size_t, size_t> substituteUtf16(const char *in, size_t inLeft, char *out, CodePage::Unmappable unmappable)
{
    const auto *unit = reinterpret_cast<const char16_t *>(in);
    char32_t code = unit[0];
    size_t units = 1;
    if (QChar::isHighSurrogate(code) && inLeft >= 4 && QChar::isLowSurrogate(unit[1])) {
        code = QChar::surrogateToUcs4(unit[0], unit[1]);
        units = 2;
    }
    if (unmappable == CodePage::Unmappable::CharacterReference && !QChar::isSurrogate(code)) {
        const int written = std::snprintf(out, MaxSubstitute, "&#%u;", static_cast<unsigned>(code));
        return {static_cast<size_t>(written), units * 2};
    }
    *out = '?';
    return {1, units * 2};
}

void requireKnown(unsigned codePage)
{
    if (codePage != CodePage::Utf8 && !iconvName(codePage))
        throw Exception(QStringLiteral("コードページ %1 には対応していません。").arg(codePage));
}

// Qt's plain UTF-8 decoding takes a leading U+FEFF for a byte-order mark and drops it.
// `faulty`, when given, tells whether some bytes were not UTF-8 (or a sequence was cut at the end).
QString decodeUtf8(QByteArrayView bytes, bool *faulty = nullptr)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (faulty)
        *faulty = decoder.hasError();
    return text;
}

} // namespace

namespace CodePage {

unsigned SystemAnsi()
{
    return Utf8;
}

QByteArray FromUnicode(QStringView text, unsigned codePage, Unmappable unmappable)
{
    requireKnown(codePage);
    if (codePage == Utf8)
        return text.toUtf8();
    QByteArray bytes;
    FromUnicode(text, codePage, unmappable, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

void FromUnicode(QStringView text, unsigned codePage, Unmappable unmappable,
                 const std::function<void(QByteArrayView)> &write)
{
    requireKnown(codePage);
    if (codePage == Utf8) {
        // In pieces that never part a surrogate pair, so that each piece reads as in the whole.
        constexpr qsizetype Piece = 64 * 1024;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype size = std::min(Piece, text.size() - at);
            if (at + size < text.size() && text[at + size - 1].isHighSurrogate())
                --size;
            write(text.sliced(at, size).toUtf8());
            at += size;
        }
        return;
    }
    // Straight from the text's own UTF-16: no copy of the text is made.
    Iconv converter(iconvName(codePage), Utf16Name);
    converter.convert(
        reinterpret_cast<const char *>(text.utf16()), static_cast<size_t>(text.size()) * 2,
        [unmappable](const char *in, size_t inLeft, char *out) { return substituteUtf16(in, inLeft, out, unmappable); },
        write);
}

QString ToUnicode(QByteArrayView bytes, unsigned codePage)
{
    requireKnown(codePage);
    if (codePage == Utf8)
        return decodeUtf8(bytes);
    Iconv converter("UTF-8", iconvName(codePage));
    QByteArray utf8;
    converter.convert(
        bytes.data(), static_cast<size_t>(bytes.size()),
        [](const char *, size_t, char *out) {
            std::copy_n("\xEF\xBF\xBD", 3, out);
            return std::pair<size_t, size_t>(3, 1);
        },
        [&utf8](QByteArrayView piece) { utf8.append(piece); });
    return decodeUtf8(utf8);
}

QString ToUnicodeUtf8(QByteArrayView bytes, bool *valid)
{
    bool faulty = false;
    QString text = decodeUtf8(bytes, &faulty);
    *valid = !faulty;
    return text;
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
    auto found = [encoding](TextFileEncoding e) {
        if (encoding)
            *encoding = e;
    };
    const QByteArrayView view(bytes);
    // The decoders would take a U+FEFF right after the BOM for a second BOM.
    constexpr auto keepFeff = QStringDecoder::Flag::ConvertInitialBom;
    if (view.startsWith("\xFF\xFE")) {
        found(TextFileEncoding::Utf16Le);
        return QStringDecoder(QStringDecoder::Utf16LE, keepFeff).decode(view.sliced(2));
    }
    if (view.startsWith("\xFE\xFF")) {
        found(TextFileEncoding::Utf16Be);
        return QStringDecoder(QStringDecoder::Utf16BE, keepFeff).decode(view.sliced(2));
    }
    if (view.startsWith("\xEF\xBB\xBF")) {
        found(TextFileEncoding::Utf8Bom);
        return CodePage::ToUnicode(view.sliced(3), CodePage::Utf8);
    }
    found(TextFileEncoding::Ansi);
    // The usual file, valid UTF-8 in a UTF-8 system, is decoded in one pass; the validity check,
    // which decodes everything again, is left for a file that decoding finds fault with.
    if (CodePage::SystemAnsi() == CodePage::Utf8) {
        bool faulty = false;
        QString text = decodeUtf8(bytes, &faulty);
        if (!faulty)
            return text;
    }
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
    return CodePage::FromUnicode(text, CodePage::SystemAnsi());
}
