/*
 * Turns a page template into a page by running it through TPageProducer, whose tag callback is
 * routed to PageProducerHTMLTag. That handler fills in output texts for p tags by looking up the
 * "name" parameter in the borrowed output map. The maker holds only a reference to that map, so
 * the map must stay alive for every call to Make.
 */
#include "project/THtmlFileMaker.h"

#include "items/TInputDataMap.h"
#include "platform/pages/PageProducer.h"

namespace {

// Folds only A-Z to a-z; every other character must match exactly, so "P" equals "p" but "É" does
// not equal "é".
bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

QString THtmlFileMaker::MakeHtml(const TOutputDataMap &map, const QString &html)
{
    THtmlFileMaker maker(map);
    return maker.Make(html);
}

THtmlFileMaker::THtmlFileMaker(const TOutputDataMap &map)
    : FOutputDataMap(map)
{
}

QString THtmlFileMaker::Make(const QString &html)
{
    TPageProducer producer;
    producer.SetOnHTMLTag([this](const QString &tagString, const QStringList &tagParams, QString &replaceText) {
        PageProducerHTMLTag(tagString, tagParams, replaceText);
    });
    producer.SetHtmlDoc(html);
    return producer.Content();
}

void THtmlFileMaker::PageProducerHTMLTag(const QString &tagString, const QStringList &tagParams,
                                         QString &replaceText)
{
    if (!equalsIgnoringAsciiCase(tagString, u"p"))
        return;
    if (const TOutputData *output = FOutputDataMap.Find(GetTagParam(tagParams, QStringLiteral("name"))))
        replaceText = output->Text;
}

QString THtmlFileMaker::GetTagParam(const QStringList &tagParams, const QString &name)
{
    for (const QString &param : tagParams) {
        // Only the first "=" splits, so "name=a=b" yields "a=b"; a parameter without any "=" is
        // passed over.
        const qsizetype equals = param.indexOf(u'=');
        if (equals >= 0 && equalsIgnoringAsciiCase(QStringView(param).left(equals), name))
            return param.mid(equals + 1);
    }
    return {};
}
