#pragma once

#include <QByteArray>

class QIODevice;

// Base64 of the standard alphabet, no line breaks. Two decoders for two uses:
// Decode (text values) leaves out zero bytes and reads on past "=",
// DecodeToStream (picture files) keeps every byte and stops at the padding.
class TBase64
{
public:
    TBase64() = delete;

    // 4 * ceil(n / 3) characters; every byte is encoded, zero bytes too.
    static QByteArray Encode(const QByteArray &bytes);
    // The stream's whole content from its start; the stream stays the caller's and ends at its end.
    // Throws Exception when the stream cannot be read.
    static QByteArray EncodeStream(QIODevice &stream);
    // Lenient: "=" counts as 0 anywhere, later groups are decoded too, and every zero byte
    // of the result is left out. Never rejects its input.
    static QByteArray Decode(const QByteArray &base64);
    // Strict: stops at the first "=" in a group's first three places and keeps zero bytes.
    // Writes the bytes at position 0 of the stream in one write; the stream is not truncated.
    // Throws Exception when the stream refuses the bytes.
    static void DecodeToStream(QIODevice &stream, const QByteArray &base64);
};
