// The page maker: any template gives a page or the page maker's error, and the page converts
// to each character code a page is saved in, as pages are saved.

#include "FuzzSupport.h"

#include "items/TInputDataMap.h"
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"
#include "project/THtmlFileMaker.h"
#include "project/THtmlTemplate.h"

namespace {

// Outputs with the names the seed templates use: plain, empty, non-ASCII, one that holds a
// tag itself, and a long one that a template can repeat.
const TOutputDataMap &outputs()
{
    static TOutputDataMap map;
    if (map.Count() == 0) {
        const auto add = [](const QString &name, const QString &text) {
            InsertOutputData(map, name, std::make_unique<TOutputData>(text, QString(), QString()));
        };
        add(QStringLiteral("x"), QStringLiteral("X"));
        add(QString(), QStringLiteral("nameless"));
        add(QStringLiteral("a b"), QStringLiteral("<b>&amp;</b>"));
        add(QStringLiteral("日本"), QStringLiteral("〜①～\r\n☕"));
        add(QStringLiteral("tag"), QStringLiteral("<#p name=x>"));
        add(QStringLiteral("long"), QString(100, u'L'));
    }
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString page;
    try {
        const QString html = CodePage::ToUnicode(QByteArrayView(data, qsizetype(size)), CodePage::Utf8);
        page = THtmlFileMaker::MakeHtml(outputs(), html);
    } catch (const Exception &) {
        return 0;
    }
    for (int32_t charCode = 0; charCode < 3; ++charCode)
        CodePage::FromUnicode(page, THtmlTemplate::CodePageOf(charCode), CodePage::Unmappable::CharacterReference);
    return 0;
}
