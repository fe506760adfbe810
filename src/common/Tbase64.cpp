/*
 * Converts bytes to and from standard Base64 text without line breaks. Encode turns each three
 * bytes into four alphabet characters and pads a short last group with "=". Both decoders read the
 * text four characters at a time through valueAt, which pads a short tail with "=", and
 * groupBytes, which packs the four 6-bit values into three bytes. Decode keeps every nonzero byte
 * of every group. DecodeToStream keeps zero bytes but stops after the first padded group.
 * EncodeStream encodes a device's whole content.
 */
#include "common/Tbase64.h"

#include "platform/runtime/Exception.h"

#include <QIODevice>

namespace {

// The alphabet with the pad character last: a character's value is its position here.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// The position of "=" in Alphabet, so valueAt returns 64 both for "=" and for text past the end.
constexpr int PadValue = 64;

// Characters outside the alphabet never occur in text the system writes; they count as 0.
struct ValueTable {
    unsigned char values[256] = {};
    constexpr ValueTable()
    {
        // Covers the 64 alphabet characters and "=", so every other byte keeps the 0 it was given.
        for (int i = 0; i < 65; ++i)
            values[static_cast<unsigned char>(Alphabet[i])] = static_cast<unsigned char>(i);
    }
};
constexpr ValueTable Values;

int valueAt(const QByteArray &text, qsizetype i)
{
    // Past the end a group is filled up with "=".
    return i < text.size() ? Values.values[static_cast<unsigned char>(text[i])] : PadValue;
}

// "TWFu" gives the values 19, 22, 5 and 46, which pack into 77, 97 and 110; masking with 63 turns
// a pad value of 64 into 0.
void groupBytes(const int c[4], unsigned char out[3])
{
    const int v[4] = {c[0] & 63, c[1] & 63, c[2] & 63, c[3] & 63};   // "=" counts as 0
    out[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
    out[1] = static_cast<unsigned char>(((v[1] & 15) << 4) | (v[2] >> 2));
    out[2] = static_cast<unsigned char>(((v[2] & 3) << 6) | v[3]);
}

} // namespace

QByteArray TBase64::Encode(const QByteArray &bytes)
{
    QByteArray result;
    const qsizetype n = bytes.size();
    result.reserve((n + 2) / 3 * 4);
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        // A missing byte counts as 0, so one leftover byte 77 gives "TQ" and then two "=".
        const unsigned b1 = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned b2 = i + 2 < n ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        result.append(Alphabet[b0 >> 2]);
        result.append(Alphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        result.append(i + 1 < n ? Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=');
        result.append(i + 2 < n ? Alphabet[b2 & 63] : '=');
    }
    return result;
}

QByteArray TBase64::EncodeStream(QIODevice &stream)
{
    // Seeks to the start so the whole content is read, wherever the caller left the device; a
    // device that cannot seek throws.
    if (!stream.seek(0))
        throw Exception(QStringLiteral("ストリームの読み込みエラー: %1").arg(stream.errorString()));
    QByteArray bytes = stream.readAll();
    // Anything left unread after readAll means the read stopped short.
    if (!stream.atEnd())
        throw Exception(QStringLiteral("ストリームの読み込みエラー: %1").arg(stream.errorString()));
    return Encode(bytes);
}

QByteArray TBase64::Decode(const QByteArray &base64)
{
    QByteArray result;
    result.reserve(base64.size() / 4 * 3 + 3);
    for (qsizetype i = 0; i < base64.size(); i += 4) {
        const int c[4] = {valueAt(base64, i), valueAt(base64, i + 1), valueAt(base64, i + 2),
                          valueAt(base64, i + 3)};
        unsigned char bytes[3];
        groupBytes(c, bytes);
        for (unsigned char b : bytes) {
            // Zero bytes, from padding or from the data itself, are dropped, so "TQ==" gives the
            // one byte 77.
            if (b != 0)
                result.append(static_cast<char>(b));
        }
    }
    return result;
}

void TBase64::DecodeToStream(QIODevice &stream, const QByteArray &base64)
{
    QByteArray result;
    result.reserve(base64.size() / 4 * 3 + 3);
    for (qsizetype i = 0; i < base64.size(); i += 4) {
        const int c[4] = {valueAt(base64, i), valueAt(base64, i + 1), valueAt(base64, i + 2),
                          valueAt(base64, i + 3)};
        int complete = 0;   // alphabet characters before the first "="
        while (complete < 4 && c[complete] != PadValue)
            ++complete;
        unsigned char bytes[3];
        groupBytes(c, bytes);
        // Four characters give 3 bytes, three give 2, two give 1, and one or none give 0, so
        // "TQ==" gives 1 byte.
        const int count = complete == 4 ? 3 : std::max(0, complete - 1);
        result.append(reinterpret_cast<const char *>(bytes), count);
        // Text after a padded or short group is ignored.
        if (complete < 4)
            break;
    }
    if (!stream.seek(0))
        throw Exception(QStringLiteral("ストリームの書き込みエラー: %1").arg(stream.errorString()));
    // Empty output writes nothing, after the seek has still been checked.
    if (!result.isEmpty() && stream.write(result) != result.size())
        throw Exception(QStringLiteral("ストリームの書き込みエラー: %1").arg(stream.errorString()));
}
