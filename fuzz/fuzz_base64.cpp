// Base64: both decoders take any text; what Encode makes decodes back (the lenient decoder
// without zero bytes, the strict one whole); text stored as Base64 of UTF-8 comes back as it was.

#include "FuzzSupport.h"

#include "common/Tbase64.h"
#include "common/Tstringutility.h"
#include "platform/text/CodePage.h"

#include <QBuffer>

namespace {

QByteArray decodeToStream(const QByteArray &base64)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TBase64::DecodeToStream(buffer, base64);
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);

    // Any input as Base64 text.
    const QByteArray lenient = TBase64::Decode(bytes);
    FUZZ_CHECK(!lenient.contains('\0'));
    FUZZ_CHECK(lenient.size() <= (bytes.size() + 3) / 4 * 3);
    FUZZ_CHECK(decodeToStream(bytes).size() <= (bytes.size() + 3) / 4 * 3);

    // Any input as the bytes to encode.
    const QByteArray base64 = TBase64::Encode(bytes);
    FUZZ_CHECK(base64.size() == (bytes.size() + 2) / 3 * 4);
    FUZZ_CHECK(decodeToStream(base64) == bytes);
    QByteArray withoutZeros = bytes;
    withoutZeros.replace('\0', QByteArray());
    FUZZ_CHECK(TBase64::Decode(base64) == withoutZeros);

    // Any input as UTF-8 text (a leading U+FEFF included), which is stored up to its first U+0000.
    const QString text = CodePage::ToUnicode(bytes, CodePage::Utf8);
    const QString upToNul = text.left(text.indexOf(QChar(u'\0')));
    FUZZ_CHECK(TStringUtility::DecodeBase64Utf8(TStringUtility::EncodeBase64Utf8(text)) == upToNul);
    return 0;
}
