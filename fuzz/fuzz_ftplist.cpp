// The FTP listing parser: any LIST reply, as the FTP client receives it, gives entries that the
// folder dialog can show: a name, a valid date and a size of at least 0.

#include "FuzzSupport.h"

#include "platform/ftpclient/FtpListParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A fixed clock keeps runs repeatable; a leap day tests the year guessed for "Feb 29".
    static const QDateTime now(QDate(2024, 2, 29), QTime(12, 0));
    const auto entries = TFtpListParser::Parse(QByteArrayView(data, qsizetype(size)), now);
    for (const TFtpListEntry &entry : entries) {
        FUZZ_CHECK(!entry.Name.isEmpty());
        FUZZ_CHECK(entry.Date.isValid());
        FUZZ_CHECK(entry.Size >= 0);
    }
    return 0;
}
