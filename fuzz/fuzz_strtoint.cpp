// Integer parsing: both entry points agree, what is accepted has the accepted form, and the
// value read back from its decimal text is the same.

#include "FuzzSupport.h"

#include "platform/text/StrToInt.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(data, size));
    int32_t value = 12345;
    const bool ok = TryStrToInt(text, value);
    if (!ok) {
        FUZZ_CHECK(value == 12345);
        FUZZ_CHECK(StrToIntDef(text, 7) == 7 && StrToIntDef(text, -7) == -7);
        return 0;
    }
    FUZZ_CHECK(StrToIntDef(text, value ^ 1) == value);

    static const QRegularExpression form(
        QStringLiteral(R"(^[ \t]*[+-]?(\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|[0-9]+)$)"));
    FUZZ_CHECK(form.match(text).hasMatch());
    int32_t again = 0;
    FUZZ_CHECK(TryStrToInt(QString::number(value), again) && again == value);
    return 0;
}
