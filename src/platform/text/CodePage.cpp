#include "platform/text/CodePage.h"

#include "platform/runtime/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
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

// The C library's wide characters: UTF-32 in the machine's byte order on glibc, the form its
// converters pass between two encodings, so converting from it to a code page is one step. From
// UTF-16 it would be two, and at each character the code page cannot hold glibc converts the
// first step's whole round again to find where it stopped: microseconds a character.
constexpr const char *WideName = "WCHAR_T";
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters of the C library must hold any code point");

// Room a substitute may need in the output: "&#1114111;".
constexpr size_t MaxSubstitute = 16;

// Output of a converter, kept across pieces of input so that they make one stream of bytes.
class Iconv
{
public:
    // `write` is handed the output whenever the buffer is full and at the end; it must outlive
    // the converter.
    Iconv(const char *to, const char *from, const std::function<void(QByteArrayView)> &write)
        : FHandle(iconv_open(to, from)), FWrite(write), FBuffer(std::make_unique<char[]>(BufferSize)),
          FOut(FBuffer.get()), FOutLeft(BufferSize)
    {
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw Exception(QStringLiteral("文字コード %1 に変換できません。").arg(QString::fromLatin1(to)));
    }
    ~Iconv() { iconv_close(FHandle); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts `size` bytes at `input`, which end where a character ends. At a sequence the
    // target cannot hold (or the source does not form), `substitute(in, inLeft, out)` writes at
    // most MaxSubstitute bytes to `out` and returns how many it wrote and how many input bytes it
    // stands for; the conversion then goes on where it stopped.
    template<typename Substitute>
    void convert(const char *input, size_t size, Substitute substitute)
    {
        char *in = const_cast<char *>(input);
        size_t inLeft = size;
        while (inLeft > 0) {
            if (iconv(FHandle, &in, &inLeft, &FOut, &FOutLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                flush();
                continue;
            }
            if (errno != EILSEQ && errno != EINVAL)   // EINVAL: a sequence cut off at the end
                throw Exception(QStringLiteral("文字コードの変換に失敗しました。"));
            if (FOutLeft < MaxSubstitute)
                flush();
            const auto [written, passed] = substitute(in, inLeft, FOut);
            FOut += written;
            FOutLeft -= written;
            const size_t skip = std::min(inLeft, passed);
            in += skip;
            inLeft -= skip;
        }
    }

    // Ends the output (with a closing shift sequence, if the target has one) and hands the rest
    // to `write`.
    void finish()
    {
        if (FOutLeft < MaxSubstitute)
            flush();
        iconv(FHandle, nullptr, nullptr, &FOut, &FOutLeft);
        flush();
    }

private:
    static constexpr size_t BufferSize = 64 * 1024;

    void flush()
    {
        if (FOut != FBuffer.get())
            FWrite(QByteArrayView(FBuffer.get(), FOut - FBuffer.get()));
        FOut = FBuffer.get();
        FOutLeft = BufferSize;
    }

    iconv_t FHandle;
    const std::function<void(QByteArrayView)> &FWrite;
    std::unique_ptr<char[]> FBuffer;
    char *FOut;
    size_t FOutLeft;
};

// For wide input: a character the code page cannot hold becomes "?" or its reference.
std::pair<size_t, size_t> substituteWide(const char *in, char *out, CodePage::Unmappable unmappable)
{
    if (unmappable == CodePage::Unmappable::QuestionMark) {
        *out = '?';
        return {1, sizeof(wchar_t)};
    }
    wchar_t code;
    std::memcpy(&code, in, sizeof code);
    char *end = out;
    *end++ = '&';
    *end++ = '#';
    end = std::to_chars(end, out + MaxSubstitute - 1, static_cast<std::uint32_t>(code)).ptr;
    *end++ = ';';
    return {static_cast<size_t>(end - out), sizeof(wchar_t)};
}

// The UTF-16 units from `at` on as wide characters, at most `room` of them, into `wide`; returns
// how many were made and moves `at` past the units read. A pair is never parted. A lone
// surrogate is no character and becomes "?" either way, as Qt's own encoders make it.
qsizetype widen(QStringView text, qsizetype &at, wchar_t *wide, qsizetype room)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype made = 0;
    while (made < room && at < size) {
        const char16_t unit = units[at++];
        if (!QChar::isSurrogate(unit)) {
            wide[made++] = unit;
        } else if (QChar::isHighSurrogate(unit) && at < size && QChar::isLowSurrogate(units[at])) {
            wide[made++] = static_cast<wchar_t>(QChar::surrogateToUcs4(unit, units[at++]));
        } else {
            wide[made++] = L'?';
        }
    }
    return made;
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
    // In pieces of wide characters, so that memory beyond the text stays small.
    constexpr qsizetype Piece = 16 * 1024;
    const auto wide = std::make_unique<wchar_t[]>(Piece);
    Iconv converter(iconvName(codePage), WideName, write);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype made = widen(text, at, wide.get(), Piece);
        converter.convert(reinterpret_cast<const char *>(wide.get()), static_cast<size_t>(made) * sizeof(wchar_t),
                          [unmappable](const char *in, size_t, char *out) { return substituteWide(in, out, unmappable); });
    }
    converter.finish();
}

QString ToUnicode(QByteArrayView bytes, unsigned codePage)
{
    requireKnown(codePage);
    if (codePage == Utf8)
        return decodeUtf8(bytes);
    QByteArray utf8;
    const std::function<void(QByteArrayView)> append = [&utf8](QByteArrayView piece) { utf8.append(piece); };
    Iconv converter("UTF-8", iconvName(codePage), append);
    converter.convert(bytes.data(), static_cast<size_t>(bytes.size()), [](const char *, size_t, char *out) {
        std::copy_n("\xEF\xBF\xBD", 3, out);
        return std::pair<size_t, size_t>(3, 1);
    });
    converter.finish();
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
